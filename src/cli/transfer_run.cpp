// Running a session on the port from the command line.
#include "cli/transfer_run.h"
#include "common/messages.h"

#include "cli/error_text.h"
#include "cli/trace_log.h"
#include "link/serial/port_configuration.h"
#include "link/serial/termination_signals.h"

#include "common/line_journal.h"
#include "common/open_file.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QStandardPaths>

#include <memory>

namespace cli {

using common::Tr;

using instrument_link::CloseReason;
using instrument_link::LinkClose;

void EnsureCoreApplication() {
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "stationlink-cli";
    static char* argv[] = {name, nullptr};
    static std::unique_ptr<QCoreApplication> application =
        std::make_unique<QCoreApplication>(argc, argv);
}

std::vector<std::filesystem::path> JournalFolders() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return common::RecoveryFolders(folder.isEmpty() ? std::filesystem::path()
                                                    : common::PathFromUtf8(folder.toStdString()) /
                                                          "stationlink");
}

PortChoice ChoosePort(const LinkOptions& options, bool port_required) {
    PortChoice choice;
    if (options.port)
        choice.settings.Port = *options.port;
    else if (port_required)
        choice.usage_error = common::Tr("--port PORT is needed");
    if (options.baud) {
        if (std::optional<instrument_link::BaudRate> rate = ParseListedBaudRate(*options.baud))
            choice.settings.Baud = *rate;
        else if (choice.usage_error.empty())
            choice.usage_error =
                common::FormatText(common::Tr("--baud takes one of %s"), ListedBaudRates().c_str());
    }
    return choice;
}

TransferCommandLine ReadTransferCommandLine(const CommandContext& context, const char* command,
                                            const char* file_word, const std::string& help,
                                            bool takes_strict) {
    static constexpr LinkOption kAccepted[] = {LinkOption::loPort,  LinkOption::loBaud,
                                               LinkOption::loTrace, LinkOption::loQuiet,
                                               LinkOption::loHelp,  LinkOption::loStrict};
    const std::span<const LinkOption> accepted =
        std::span(kAccepted).first(std::size(kAccepted) - (takes_strict ? 0 : 1));
    ParsedLinkOptions parsed = ParseLinkOptions(context.arguments, accepted);
    TransferCommandLine line;
    line.options = std::move(parsed.options);
    if (line.options.help) {
        std::fputs(help.c_str(), context.out);
        line.exit_code = kExitSuccess;
        return line;
    }
    std::string usage_error = parsed.usage_error;
    if (usage_error.empty() && line.options.files.size() != 1)
        usage_error = line.options.files.empty()
                          ? common::FormatText(common::Tr("%s is needed"), file_word)
                          : common::Tr("too many arguments");
    const PortChoice port = ChoosePort(line.options, true);
    if (usage_error.empty())
        usage_error = port.usage_error;
    if (!usage_error.empty()) {
        line.exit_code = ReportUsageError(context, command, usage_error);
        return line;
    }
    line.settings = port.settings;
    line.file = line.options.files.front();
    return line;
}

// The port names this platform takes: Windows names its serial ports COMn itself and has no
// pseudo-terminals.
constexpr const char* kPortHelp =
#ifdef _WIN32
    common::Mark("Options:\n"
                 "  --port PORT    the serial port: COMn, as the ports command lists it\n"
                 "  --baud RATE    ");
#else
    common::Mark("Options:\n"
                 "  --port PORT    the serial port: COMn (the n-th serial device, /dev/ttyS<n-1>\n"
                 "                 on Linux), a device name such as ttyUSB0, or a path such as\n"
                 "                 /dev/serial/by-id/... or a pseudo-terminal\n"
                 "  --baud RATE    ");
#endif

std::string TransferOptionsHelp() {
    return Tr(kPortHelp) + ListedBaudRates() +
           Tr("; 1200 without it\n"
              "                 (always 8 data bits, no parity, 1 stop bit, no flow control)\n"
              "  --trace FILE   a log of every byte in each direction, every purge and every\n"
              "                 state change, with times\n"
              "  --quiet        no progress line and no summary, errors only\n"
              "  -h, --help     show this text\n");
}

TransferOutcome RunTransfer(const CommandContext& context, const TransferSetup& setup,
                            const std::function<void(instrument_link::SerialDriver&)>& start,
                            const std::string& started) {
    EnsureCoreApplication();
    TransferOutcome outcome;
    TraceLog trace;
    if (setup.trace) {
        if (common::Status error = trace.Open(*setup.trace)) {
            outcome.exit_code = ReportFailure(context, setup.command, ErrorText(*error));
            return outcome;
        }
    }
    instrument_link::TerminationSignals termination;
    instrument_link::SerialDriver driver;
    driver.SetTrace(trace.Hook());
    QEventLoop loop;
    QObject::connect(&driver, &instrument_link::SerialDriver::SessionClosed,
                     [&](const LinkClose& close) {
                         outcome.close = close;
                         loop.quit();
                     });
    QObject::connect(&termination, &instrument_link::TerminationSignals::Received, [&](int) {
        if (!outcome.interrupted) {
            outcome.interrupted = true;
            driver.PressCancel();
            return;
        }
        // A second signal does not wait for a record still being read.
        driver.Close();
        loop.quit();
    });

    if (common::Status error = driver.Open(setup.settings)) {
        std::string message =
            common::FormatText(common::Tr("cannot open serial port %s: %s"),
                               error->file.string().c_str(), error->reason.c_str());
        if (error->operation == instrument_link::kPortAccessDenied)
            message += common::Tr(
                " (join the group that owns the device, e.g. dialout, and log in again)");
        outcome.exit_code = ReportFailure(context, setup.command, message);
    } else {
        start(driver);
        if (!outcome.close && driver.Running()) {
            if (!setup.quiet) {
                std::fprintf(context.err, "%s\n", started.c_str());
                std::fflush(context.err);
            }
            loop.exec();
        }
    }
    if (common::Status error = trace.Commit())
        outcome.trace_failure = common::FormatText(common::Tr("the trace was not saved: %s"),
                                                   ErrorText(*error).c_str());
    return outcome;
}

TransferVerdict JudgeTransfer(const TransferOutcome& outcome, CloseReason success) {
    if (!outcome.close)
        return {kExitInterrupted, ""};
    const LinkClose& close = *outcome.close;
    if (close.reason == success)
        return {kExitSuccess, ""};
    switch (close.reason) {
    case CloseReason::crCancelled:
        return {kExitInterrupted, ""};
    case CloseReason::crLineError:
        return {kExitFailure,
                common::Tr("the port reported a line error; the transfer was stopped")};
    case CloseReason::crPortFailure:
        return {kExitFailure, common::Tr("the port failed (device gone, or a write failed); the "
                                         "transfer was stopped")};
    case CloseReason::crPointNotSendable:
        return {kExitFailure,
                common::FormatText(
                    common::Tr("point %s cannot be sent: its coordinate %s has no frame encoding"),
                    close.point_name.c_str(), close.refused_text.c_str())};
    case CloseReason::crEndByte:
    case CloseReason::crSendComplete:
        break;
    }
    return {kExitFailure, common::FormatText(common::Tr("the transfer ended early (%s)"),
                                             instrument_link::CloseReasonName(close.reason))};
}

} // namespace cli
