// The send command: options, the job's lines through the point table, the session on the port.
#include "cli/send_command.h"

#include "cli/error_text.h"
#include "cli/link_options.h"
#include "cli/row_round_trip.h"
#include "cli/transfer_run.h"
#include "common/line_file.h"
#include "common/messages.h"
#include "exchange/byte_input.h"
#include "exchange/record_source.h"
#include "link/send_session.h"
#include "link/sent_texts.h"

namespace cli {

using common::FormatText;
using common::Tr;
using common::TrCount;
namespace {

constexpr const char* kCommand = "send";

// The job as the summary names it.
std::string DescribeJob(const std::string& name) {
    return name == "-" ? std::string(Tr("standard input")) : name;
}

// The lines of a job the point book takes, and how many it leaves out.
struct JobLines {
    std::vector<std::string> lines;
    std::size_t left_out = 0;
    common::Status error;
};

// The job's first lines, as many as the point book holds, from the file or from standard input
// for "-"; the lines after them are only counted, so a job of any size is read in constant
// memory.
JobLines ReadJob(const std::string& name) {
    JobLines job;
    exchange::ByteInput input;
    if ((job.error = input.Open(name, exchange::InputPasses::ipOnce)))
        return job;
    common::LineStream reader(input.Stream());
    std::string text;
    while (job.lines.size() < exchange::kPointBookLimit && reader.Next(text))
        job.lines.push_back(std::move(text));
    while (reader.Next(text))
        ++job.left_out;
    if (reader.Failed())
        job.error = input.ReadError(reader);
    return job;
}

// Names and codes a coordinate frame cannot carry, as a note: how many, the first few and what
// they become, and the names that become one. Content stays as the job holds it.
std::string DescribeChangedTexts(const instrument_link::SentTextCheck& check) {
    std::string note = FormatText(
        TrCount("%d name or code holds characters the instrument's coordinate frames cannot "
                "carry; in coordinate frames it arrives changed:",
                "%d names or codes hold characters the instrument's coordinate frames cannot "
                "carry; in coordinate frames they arrive changed:",
                static_cast<unsigned long>(check.changed)),
        check.changed);
    for (const instrument_link::ChangedText& changed : check.first)
        note += " " + changed.original + " -> " + changed.sent + ";";
    for (const auto& merged : check.merged) {
        std::string originals;
        for (const std::string& original : merged.originals)
            originals += (originals.empty() ? "" : ", ") + original;
        note += FormatText(Tr(" %s become one name, %s;"), originals.c_str(), merged.sent.c_str());
    }
    note.pop_back();
    return note;
}

} // namespace

// The point book holds the first 15999 lines in its table and writes back the record rows.
std::vector<std::string> SendableLines(std::vector<std::string> job_lines) {
    if (job_lines.size() > exchange::kPointBookLimit)
        job_lines.resize(exchange::kPointBookLimit);
    std::vector<std::string> lines;
    for (const std::string& line : job_lines)
        if (std::optional<std::string> row = RoundTripPointLine(line))
            lines.push_back(std::move(*row));
    return lines;
}

std::string MakeSendHelp() {
    return Tr("Usage: stationlink-cli send --port PORT [--baud RATE] [--trace FILE]\n"
              "                            [--quiet] [--strict] JOB\n"
              "\n"
              "Sends the point records of the job file JOB to the instrument over a serial\n"
              "port, as the desktop program's Send does: the lines pass through the point\n"
              "table first (rows without a name, N or E are dropped, an empty Z becomes 0.000,\n"
              "at most 15999 records), then each is framed as the instrument asks (coordinate\n"
              "or text frame) after a poll, its checksum echo checked and the line sent again\n"
              "until it matches.\n"
              "Names and codes with characters the instrument's coordinate frames cannot carry\n"
              "(Chinese among them) are named on standard error before the port is opened,\n"
              "with what they become and which names become one; with --strict the job is\n"
              "refused instead (exit status 1). Text frames carry them as they are.\n"
              "A job without records sends nothing and the port is not opened. JOB \"-\" is\n"
              "standard input, read to its end before the port is opened.\n"
              "\n"
              "Once the port is open, a line starting with \"sending\" goes to standard error; at\n"
              "the end a one-line summary goes to standard output.\n"
              "\n") +
           TransferOptionsHelp() +
           Tr("\n"
              "SIGINT, SIGTERM or SIGHUP cancel as the cancel button does (exit status 130).\n"
              "\n"
              "Exit status: 0 after the last record was accepted and the end byte sent (or with\n"
              "nothing to send), 1 failure (JOB cannot be read, the port cannot be opened, a\n"
              "point that cannot be framed, which is named; a line error; the device went\n"
              "away), 2 usage error, 130 cancelled.\n");
}

int RunSend(const CommandContext& context) {
    const TransferCommandLine line =
        ReadTransferCommandLine(context, kCommand, "JOB", MakeSendHelp(), true);
    if (line.exit_code)
        return *line.exit_code;

    JobLines job = ReadJob(line.file);
    if (job.error)
        return ReportFailure(context, kCommand, ErrorText(*job.error));
    if (job.left_out > 0) {
        const std::string note =
            FormatText(TrCount("%s: only the first %zu lines are sent, as "
                               "the point book holds them (%zu line left out)",
                               "%s: only the first %zu lines are sent, as "
                               "the point book holds them (%zu lines left "
                               "out)",
                               job.left_out),
                       DescribeJob(line.file).c_str(), exchange::kPointBookLimit, job.left_out);
        // Lines left unsent change what the instrument gets, as a changed name does.
        if (line.options.strict)
            return ReportFailure(context, kCommand,
                                 FormatText(Tr("refused by --strict: %s"), note.c_str()));
        if (!line.options.quiet)
            std::fprintf(context.err, "stationlink-cli send: %s\n", note.c_str());
    }
    std::vector<std::string> lines = SendableLines(std::move(job.lines));
    if (lines.empty()) {
        if (!line.options.quiet)
            std::fprintf(context.out, "%s\n",
                         FormatText(Tr("sent 0 records: %s holds no point records"),
                                    DescribeJob(line.file).c_str())
                             .c_str());
        return kExitSuccess;
    }

    if (const instrument_link::SentTextCheck check = instrument_link::CheckSentTexts(lines);
        !check.Clean()) {
        const std::string note = DescribeChangedTexts(check);
        if (line.options.strict)
            return ReportFailure(context, kCommand,
                                 FormatText(Tr("refused by --strict: %s"), note.c_str()));
        ReportFailure(context, kCommand, note);
    }

    instrument_link::TransferUnit unit;
    const std::size_t total = lines.size();
    instrument_link::SendSession session(unit, std::move(lines), true);
    const TransferOutcome outcome = RunTransfer(
        context, {kCommand, line.settings, line.options.trace, line.options.quiet},
        [&session](instrument_link::SerialDriver& driver) { driver.Run(session); },
        FormatText(TrCount("sending %zu record on %s at %d baud; polling the instrument",
                           "sending %zu records on %s at %d baud; polling the instrument", total),
                   total, line.settings.Port.c_str(),
                   instrument_link::BitsPerSecond(line.settings)));
    if (outcome.exit_code != kExitSuccess)
        return outcome.exit_code;
    if (!line.options.quiet)
        std::fprintf(context.out, "%s\n",
                     FormatText(TrCount("sent %d of %zu record from %s",
                                        "sent %d of %zu records from %s", total),
                                session.Fields().RecordCount, total, DescribeJob(line.file).c_str())
                         .c_str());
    const TransferVerdict verdict =
        JudgeTransfer(outcome, instrument_link::CloseReason::crSendComplete);
    if (!verdict.message.empty())
        ReportFailure(context, kCommand, verdict.message);
    if (!outcome.trace_failure.empty()) {
        ReportFailure(context, kCommand, outcome.trace_failure);
        if (verdict.exit_code == kExitSuccess)
            return kExitFailure;
    }
    return verdict.exit_code;
}

} // namespace cli
