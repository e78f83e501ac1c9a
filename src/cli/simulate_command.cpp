// The simulate command: the instrument simulator, its line, and the files it serves or keeps.
#include "cli/simulate_command.h"

#include "cli/error_text.h"
#include "cli/link_options.h"
#include "cli/trace_log.h"
#include "cli/transfer_run.h"
#include "common/atomic_file.h"
#include "common/line_file.h"
#include "common/messages.h"
#include "common/text.h"
#include "exchange/byte_input.h"
#include "exchange/record_source.h"
#include "link/instrument_simulator.h"
#include "link/serial/instrument_runner.h"
#include "link/serial/port_configuration.h"
#include "link/serial/pseudo_terminal.h"
#include "link/serial/termination_signals.h"
#include "pointbook/point_line.h"

#include <QEventLoop>

#include <charconv>
#include <memory>

namespace cli {

using common::FormatText;
using common::Tr;
using common::TrCount;
namespace {

using instrument_link::InstrumentSimulator;

constexpr const char* kCommand = "simulate";
constexpr LinkOption kAccepted[] = {
    LinkOption::loPort,   LinkOption::loBaud,        LinkOption::loTrace,
    LinkOption::loServe,  LinkOption::loAccept,      LinkOption::loKind,
    LinkOption::loAnswer, LinkOption::loAnswerDelay, LinkOption::loHelp};
constexpr int kLongestAnswerDelay = 60000;

struct SimulatorChoice {
    std::optional<InstrumentSimulator> simulator;
    int exit_code = kExitSuccess; // the message has been printed when this is not success
};

bool IsKind(const std::optional<std::string>& word) {
    return !word || *word == "coord" || *word == "text";
}

// The usage error of the options, or "".
std::string CheckOptions(const LinkOptions& options) {
    if (!options.files.empty())
        return FormatText(Tr("unexpected argument %s"), options.files.front().c_str());
    if (options.serve.has_value() == options.accept.has_value())
        return Tr("one of --serve FILE and --accept OUTPUT is needed");
    if (options.kind && !options.serve)
        return Tr("--kind goes with --serve");
    if (options.answer && !options.accept)
        return Tr("--answer goes with --accept");
    if (!IsKind(options.kind))
        return Tr("--kind takes coord or text");
    if (!IsKind(options.answer))
        return Tr("--answer takes coord or text");
    return "";
}

std::optional<int> ParseAnswerDelay(const std::string& text) {
    int delay = -1;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), delay);
    if (error != std::errc() || end != text.data() + text.size() || delay < 0 ||
        delay > kLongestAnswerDelay)
        return std::nullopt;
    return delay;
}

// The records of a point file, each as a type 0 (coord) or type 2 (text) record; blank lines
// are skipped. A line whose coordinates have no BCD encoding stops it, named. At most as many
// records as the point book holds are served; the lines after them are only counted, so a
// file of any size is read in constant memory.
SimulatorChoice MakeServingSimulator(const CommandContext& context, const LinkOptions& options,
                                     instrument_link::SimulatorOptions simulator_options) {
    exchange::ByteInput input;
    if (common::Status error = input.Open(*options.serve, exchange::InputPasses::ipOnce))
        return {std::nullopt, ReportFailure(context, kCommand, ErrorText(*error))};
    common::LineStream lines(input.Stream());
    const bool text = options.kind && *options.kind == "text";
    std::vector<instrument_link::ServedRecord> records;
    std::size_t left_out = 0;
    for (std::string line; lines.Next(line);) {
        if (common::Trim(line).empty())
            continue;
        if (records.size() == exchange::kPointBookLimit) {
            ++left_out;
            continue;
        }
        if (text) {
            records.push_back(instrument_link::MakeCoordinateTextRecord(
                pointbook::GetPointName(line), pointbook::GetPointCode(line),
                pointbook::GetPointN(line), pointbook::GetPointE(line),
                pointbook::GetPointZ(line)));
            continue;
        }
        std::optional<instrument_link::ServedRecord> record =
            instrument_link::MakeCoordinateRecord(line);
        if (!record)
            return {std::nullopt, ReportFailure(context, kCommand,
                                                FormatText(Tr("point %s cannot be served as a "
                                                              "coordinate record: its "
                                                              "coordinates have no BCD "
                                                              "encoding"),
                                                           pointbook::GetPointName(line).c_str()))};
        records.push_back(std::move(*record));
    }
    if (lines.Failed())
        return {std::nullopt, ReportFailure(context, kCommand, ErrorText(input.ReadError(lines)))};
    if (left_out > 0)
        std::fprintf(context.err, "stationlink-cli simulate: %s\n",
                     FormatText(TrCount("%s: only the first %zu records are served, as many as "
                                        "the point book holds (%zu line left out)",
                                        "%s: only the first %zu records are served, as many as "
                                        "the point book holds (%zu lines left out)",
                                        left_out),
                                options.serve->c_str(), exchange::kPointBookLimit, left_out)
                         .c_str());
    return {InstrumentSimulator::Serving(std::move(records), simulator_options), kExitSuccess};
}

// Opens the line: a pseudo-terminal whose path goes to standard output, or the named port.
struct SimulatorLine {
    instrument_link::PseudoTerminal terminal;
    std::unique_ptr<instrument_link::SerialPort> port;
};

int OpenLine(const CommandContext& context, const LinkOptions& options,
             const instrument_link::PortSettings& settings, TraceLog& trace, SimulatorLine& line) {
    if (!options.port) {
        if (common::Status error = line.terminal.Open())
            return ReportFailure(context, kCommand, ErrorText(*error));
        std::fprintf(context.out, "%s\n", line.terminal.SlavePath().c_str());
        std::fflush(context.out);
        trace.Note("pseudo-terminal " + line.terminal.SlavePath());
        return kExitSuccess;
    }
    line.port = std::make_unique<instrument_link::SerialPort>();
    std::vector<std::string> notes;
    common::Status error = instrument_link::OpenConfiguredPort(*line.port, settings, notes);
    for (const std::string& note : notes)
        trace.Note(note);
    if (error)
        return ReportFailure(context, kCommand,
                             FormatText(Tr("cannot open serial port %s: %s"),
                                        error->file.string().c_str(), error->reason.c_str()));
    std::fprintf(context.err, "%s\n",
                 FormatText(Tr("playing the instrument on %s at %d baud"), settings.Port.c_str(),
                            instrument_link::BitsPerSecond(settings))
                     .c_str());
    std::fflush(context.err);
    return kExitSuccess;
}

std::string MakeSummary(const InstrumentSimulator& simulator, const LinkOptions& options) {
    if (options.serve)
        return FormatText(TrCount("served %d acknowledged record from %s",
                                  "served %d acknowledged records from %s",
                                  simulator.AcknowledgedRecords()),
                          simulator.AcknowledgedRecords(), options.serve->c_str());
    const std::size_t accepted = simulator.Accepted().size();
    return FormatText(
        TrCount("accepted %zu record into %s", "accepted %zu records into %s", accepted), accepted,
        options.accept->c_str());
}

// The options' usage error (empty when there is none), the port, and what the simulator is
// told: the answer delay and, on a pseudo-terminal with --baud, the pace of its bytes.
struct SimulateSetup {
    std::string usage_error;
    PortChoice port;
    instrument_link::SimulatorOptions simulator_options;
};

SimulateSetup CheckSimulateSetup(const ParsedLinkOptions& parsed) {
    const LinkOptions& options = parsed.options;
    SimulateSetup setup{parsed.usage_error, ChoosePort(options, false), {}};
    if (setup.usage_error.empty())
        setup.usage_error = CheckOptions(options);
    if (setup.usage_error.empty())
        setup.usage_error = setup.port.usage_error;
    if (options.answer_delay) {
        if (std::optional<int> delay = ParseAnswerDelay(*options.answer_delay))
            setup.simulator_options.answer_delay = instrument_link::LinkTime{*delay};
        else if (setup.usage_error.empty())
            setup.usage_error = Tr("--answer-delay takes milliseconds from 0 to 60000");
    }
    if (setup.usage_error.empty() && !options.port && options.baud)
        setup.simulator_options.baud = instrument_link::BitsPerSecond(setup.port.settings);
    return setup;
}

// The serving simulator, or the accepting one with `output` opened for what it accepts.
SimulatorChoice MakeSimulator(const CommandContext& context, const LinkOptions& options,
                              const instrument_link::SimulatorOptions& simulator_options,
                              common::AtomicFile& output) {
    if (options.serve)
        return MakeServingSimulator(context, options, simulator_options);
    if (common::Status error = output.Open(*options.accept))
        return {std::nullopt, ReportFailure(context, kCommand, ErrorText(*error))};
    const auto answer = options.answer && *options.answer == "text"
                            ? instrument_link::FrameAnswer::faText
                            : instrument_link::FrameAnswer::faCoordinate;
    return {InstrumentSimulator::Accepting({answer}, simulator_options), kExitSuccess};
}

// Opens `line` and plays the instrument on it until the exchange ends, the line fails or
// `termination` comes; then the summary goes to standard error. Answers the exit status. The
// line and the signals' watch stay with the caller until the accepted records are written.
int PlayOnLine(const CommandContext& context, const LinkOptions& options,
               const instrument_link::PortSettings& settings, InstrumentSimulator& simulator,
               TraceLog& trace, instrument_link::TerminationSignals& termination,
               SimulatorLine& line) {
    int exit_code = OpenLine(context, options, settings, trace, line);
    if (exit_code != kExitSuccess)
        return exit_code;
    instrument_link::InstrumentRunner runner(simulator);
    runner.SetTrace(trace.Hook());
    QEventLoop loop;
    QObject::connect(&runner, &instrument_link::InstrumentRunner::ExchangeEnded, &loop,
                     &QEventLoop::quit);
    QObject::connect(
        &runner, &instrument_link::InstrumentRunner::LineFailed, [&](const QString& reason) {
            exit_code =
                ReportFailure(context, kCommand,
                              FormatText(Tr("the line failed: %s"), reason.toStdString().c_str()));
            loop.quit();
        });
    QObject::connect(&termination, &instrument_link::TerminationSignals::Received, [&](int) {
        exit_code = kExitInterrupted;
        runner.Stop();
        loop.quit();
    });
    if (line.port)
        runner.RunOn(*line.port);
    else
        runner.RunOn(line.terminal);
    loop.exec();
    runner.Stop();
    std::fprintf(context.err, "%s\n", MakeSummary(simulator, options).c_str());
    return exit_code;
}

// The records the simulator acknowledged, as point lines (CR LF), into `output`.
common::Status WriteAccepted(const InstrumentSimulator& simulator, common::AtomicFile& output) {
    std::vector<std::string> accepted;
    for (const instrument_link::AcceptedFrame& frame : simulator.Accepted())
        accepted.push_back(frame.point_line);
    common::Status error = output.Write(common::JoinLines(accepted));
    if (!error)
        error = output.Commit();
    return error;
}

} // namespace

// Where the simulator plays: Windows has no pseudo-terminals, so there it needs a port.
constexpr const char* kSimulatePortHelp =
#ifdef _WIN32
    common::Mark("  --port PORT        play on this serial port (COMn, as the ports command lists\n"
                 "                     it) at RATE (1200 without --baud); needed here, as\n"
                 "                     Windows has no pseudo-terminals\n"
                 "  --baud RATE        ");
#else
    common::Mark(
        "  --port PORT        play on this serial port (COMn, a device name or a path)\n"
        "                     at RATE (1200 without --baud). Without it a pseudo-terminal\n"
        "                     is opened and the path of its client side is printed on\n"
        "                     standard output, one line; --baud then paces the\n"
        "                     instrument's bytes like a cable at RATE (10 bits a byte),\n"
        "                     and without --baud they go out at once\n"
        "  --baud RATE        ");
#endif

std::string MakeSimulateHelp() {
    return std::string(Tr(
               "Usage: stationlink-cli simulate [--baud RATE] [--port PORT] [--trace FILE]\n"
               "                                [--answer-delay MS]\n"
               "                                (--serve FILE [--kind coord|text] |\n"
               "                                 --accept OUTPUT [--answer coord|text])\n"
               "\n"
               "Plays the instrument, so receive and send (or the desktop program) can be run\n"
               "without hardware.\n"
               "\n"
               "  --serve FILE       the instrument sends the point lines of FILE, one record\n"
               "                     each, sends a record again after 0xFF or when no answer\n"
               "                     comes within a second, then sends its end byte\n"
               "  --kind coord|text  serve them as coordinate records (type 0, the default) or\n"
               "                     as comma text records (type 2)\n"
               "  --accept OUTPUT    the instrument takes the frames the computer sends, echoes\n"
               "                     their checksums and writes the records it acknowledged to\n"
               "                     OUTPUT (point lines, CR LF) when the exchange ends\n"
               "  --answer coord|text  ask for coordinate frames (0xBB, the default) or text\n"
               "                     frames (0xB7)\n")) +
           Tr(kSimulatePortHelp) + ListedBaudRates() +
           Tr("\n"
              "  --answer-delay MS  time from the byte heard to the answer (5 ms without it)\n"
              "  --trace FILE       a log of every byte in each direction and every state\n"
              "                     change, with times\n"
              "  -h, --help         show this text\n"
              "\n"
              "It keeps serving, across any number of client opens and closes, until the\n"
              "exchange ends, then exits with status 0: serving, once the end byte has been\n"
              "read by the other side (or on the computer's end byte after a cancel);\n"
              "accepting, on the computer's end byte. SIGINT or SIGTERM stop it sooner (exit\n"
              "status 130; accepting, the records acknowledged so far are written).\n"
              "\n"
              "Exit status: 0 the exchange ended, 1 failure (FILE cannot be read, a point that\n"
              "cannot be encoded, the line cannot be opened or failed, OUTPUT cannot be\n"
              "written), 2 usage error, 130 stopped by a signal.\n");
}

int RunSimulate(const CommandContext& context) {
    const ParsedLinkOptions parsed = ParseLinkOptions(context.arguments, kAccepted);
    const LinkOptions& options = parsed.options;
    if (options.help) {
        std::fputs(MakeSimulateHelp().c_str(), context.out);
        return kExitSuccess;
    }
    const SimulateSetup setup = CheckSimulateSetup(parsed);
    if (!setup.usage_error.empty())
        return ReportUsageError(context, kCommand, setup.usage_error);

    common::AtomicFile output;
    SimulatorChoice choice = MakeSimulator(context, options, setup.simulator_options, output);
    if (!choice.simulator)
        return choice.exit_code;
    InstrumentSimulator& simulator = *choice.simulator;

    EnsureCoreApplication();
    TraceLog trace;
    if (options.trace) {
        if (common::Status error = trace.Open(*options.trace))
            return ReportFailure(context, kCommand, ErrorText(*error));
    }
    instrument_link::TerminationSignals termination;
    SimulatorLine line;
    int exit_code =
        PlayOnLine(context, options, setup.port.settings, simulator, trace, termination, line);
    if (options.accept && exit_code != kExitFailure) {
        if (common::Status error = WriteAccepted(simulator, output))
            exit_code = ReportFailure(context, kCommand, ErrorText(*error));
    }
    if (common::Status error = trace.Commit())
        exit_code = ReportFailure(context, kCommand, ErrorText(*error));
    return exit_code;
}

} // namespace cli
