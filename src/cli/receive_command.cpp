// The receive command: options, the output file, the session on the port, the summary.
#include "cli/receive_command.h"

#include "cli/byte_output.h"
#include "cli/error_text.h"
#include "cli/link_options.h"
#include "cli/transfer_run.h"
#include "common/file_lock.h"
#include "common/line_file.h"
#include "common/line_journal.h"
#include "common/messages.h"
#include "common/open_file.h"
#include "desk/download_journal.h"
#include "link/receive_session.h"

namespace cli {
namespace {

using common::FormatText;
using common::Tr;
using common::TrCount;

constexpr const char* kCommand = "receive";
// The lock file beside OUTPUT while a receive writes it.
constexpr const char* kOutputLockSuffix = ".lock";

std::string MakeSummary(const instrument_link::TransferFields& fields, std::size_t lines,
                        const std::string& output) {
    const std::string received =
        FormatText(TrCount("received %d record", "received %d records", fields.RecordCount),
                   fields.RecordCount);
    const std::string written =
        fields.CoordinateFlag
            ? FormatText(TrCount("%zu point line", "%zu point lines", lines), lines)
            : FormatText(
                  TrCount("%zu line of measurement text", "%zu lines of measurement text", lines),
                  lines);
    const std::string target = output == "-" ? std::string(Tr("standard output")) : output;
    return FormatText(Tr("%s: %s written to %s"), received.c_str(), written.c_str(),
                      target.c_str());
}

struct JournalName {
    std::string stem;
    std::string extension;
};

// A kept file is named after OUTPUT, with its extension, so it opens as OUTPUT would.
JournalName JournalNameFor(const std::string& output_name) {
    const std::filesystem::path output(output_name);
    JournalName name{output.stem().string(), output.extension().string()};
    if (name.stem.empty() || name.stem == "." || name.stem == ".." || output_name == "-")
        name.stem = "received";
    return name;
}

// OUTPUT could not be written: the records go to a recovery file, the journal when it holds
// them all. Answers the message that says where they are.
std::string KeepRecords(desk::DownloadJournal& journal, const JournalName& name,
                        const std::vector<std::string>& lines, int records) {
    std::filesystem::path kept;
    common::Status error;
    if (journal.Whole()) {
        kept = journal.Keep();
    } else {
        journal.LetGo();
        const common::RecoveryFile saved =
            common::SaveRecoveryFile(JournalFolders(), name.stem, name.extension, lines);
        kept = saved.path;
        error = saved.error;
    }
    if (kept.empty())
        return FormatText(TrCount("the %d record received could not be saved anywhere: %s",
                                  "the %d records received could not be saved anywhere: %s",
                                  records),
                          records, error ? ErrorText(*error).c_str() : "");
    return FormatText(TrCount("the %d record received is saved in %s",
                              "the %d records received are saved in %s", records),
                      records, kept.string().c_str());
}

// Journals of receives (or windows) that did not live to finish are named, so their records are
// not forgotten.
void NameLeftJournals(const CommandContext& context) {
    for (const std::filesystem::path& left : desk::FindLeftJournals(JournalFolders()))
        ReportFailure(context, kCommand,
                      FormatText(Tr("records of an earlier download that was not saved are "
                                    "kept in %s; \"stationlink-cli recover\" lists them and "
                                    "writes them to a file"),
                                 common::Utf8FromPath(left).c_str()));
}

} // namespace

std::string MakeReceiveHelp() {
    return Tr("Usage: stationlink-cli receive --port PORT [--baud RATE] [--trace FILE]\n"
              "                               [--quiet] OUTPUT\n"
              "\n"
              "Takes records from the instrument over a serial port, as the desktop program's\n"
              "Receive does: each record's header is answered, its checksum checked, the record\n"
              "stored and acknowledged, until the instrument sends its end byte. Coordinate\n"
              "records become point lines, measurement records their text. The stored lines go\n"
              "to OUTPUT, each followed by CR LF; OUTPUT is replaced only when it is written\n"
              "whole, and a target that cannot be written fails before the port is opened.\n"
              "OUTPUT \"-\" is standard output.\n"
              "\n"
              "Once the port is open and purged, a line starting with \"listening\" goes to\n"
              "standard error; at the end a one-line summary goes to standard output (to\n"
              "standard error when the lines go there).\n"
              "\n") +
           TransferOptionsHelp() +
           Tr("\n"
              "SIGINT, SIGTERM or SIGHUP cancel as the cancel button does: what was stored is\n"
              "written and the exit status is 130 (a record being read is finished first; a\n"
              "second signal stops at once).\n"
              "\n"
              "Every stored record is also appended to a journal in the user's data folder\n"
              "(stationlink/recovery there, else in the system's temporary folder) before it is\n"
              "acknowledged; the journal is removed once OUTPUT is in place. When OUTPUT cannot\n"
              "be written, the records are kept in a recovery file there, whose path the error\n"
              "message gives. A journal that cannot be made, or a write to it that fails, is\n"
              "reported on standard error at once; the transfer goes on. Journals left by a\n"
              "receive or a desktop program that did not live to finish are named at the start;\n"
              "\"stationlink-cli recover\" lists them and writes one to a file.\n"
              "\n"
              "While a receive runs, OUTPUT is locked (OUTPUT.lock beside it, removed at\n"
              "the end): a second receive into the same OUTPUT refuses to start.\n"
              "\n"
              "When nothing was stored, an existing OUTPUT is left as it was (the summary says\n"
              "so); an OUTPUT that did not exist is written empty.\n"
              "\n"
              "A trace that cannot be saved is reported after OUTPUT is written; it does not\n"
              "change the exit status.\n"
              "\n"
              "Exit status: 0 after the instrument's end byte, 1 failure (the port cannot be\n"
              "opened, a line error, the device went away, OUTPUT cannot be written), 2 usage\n"
              "error, 130 cancelled.\n");
}

int RunReceive(const CommandContext& context) {
    const TransferCommandLine line =
        ReadTransferCommandLine(context, kCommand, "OUTPUT", MakeReceiveHelp());
    if (line.exit_code)
        return *line.exit_code;
    const std::string& output_name = line.file;

    // One receive at a time writes OUTPUT: a second one would replace the first one's records.
    common::LockFile output_lock;
    if (output_name != "-") {
        const std::filesystem::path lock_file =
            common::PathFromUtf8(output_name + kOutputLockSuffix);
        if (common::Status error = output_lock.Take(lock_file)) {
            if (error->reason == common::kFileHeld)
                return ReportFailure(context, kCommand,
                                     FormatText(Tr("another receive is writing %s (%s is "
                                                   "held); nothing was started"),
                                                output_name.c_str(),
                                                common::Utf8FromPath(lock_file).c_str()));
            return ReportFailure(context, kCommand, ErrorText(*error));
        }
    }

    std::error_code code;
    const bool output_existed = output_name != "-" && std::filesystem::exists(output_name, code);
    ByteOutput output;
    if (common::Status error = output.Open(output_name))
        return ReportFailure(context, kCommand, ErrorText(*error));

    // What is stored is journalled before the instrument hears LINK_ACK for it.
    EnsureCoreApplication();
    NameLeftJournals(context);
    const JournalName journal_name = JournalNameFor(output_name);
    desk::DownloadJournal journal;
    if (common::Status error =
            journal.Start(JournalFolders(), journal_name.stem, journal_name.extension))
        ReportFailure(
            context, kCommand,
            FormatText(Tr("received records are not journalled: %s"), ErrorText(*error).c_str()));

    instrument_link::TransferUnit unit;
    measure::RawUnits units;
    std::vector<std::string> lines;
    instrument_link::RecordSink sink;
    sink.AppendLines = [&](int, const std::vector<std::string>& record_lines) {
        lines.insert(lines.end(), record_lines.begin(), record_lines.end());
        // Said the moment it happens; the journal is then not whole (see KeepRecords).
        if (common::Status failed = journal.Store(record_lines))
            ReportFailure(context, kCommand,
                          FormatText(Tr("received records are no longer journalled: %s"),
                                     ErrorText(*failed).c_str()));
    };
    instrument_link::ReceiveSession session(unit, units, sink, true);
    const TransferOutcome outcome = RunTransfer(
        context, {kCommand, line.settings, line.options.trace, line.options.quiet},
        [&session](instrument_link::SerialDriver& driver) { driver.Run(session); },
        FormatText(Tr("listening on %s at %d baud; waiting for the instrument to send"),
                   line.settings.Port.c_str(), instrument_link::BitsPerSecond(line.settings)));
    if (outcome.exit_code != kExitSuccess) {
        journal.LetGo();
        return outcome.exit_code;
    }

    // Nothing received replaces nothing: an existing OUTPUT stays as it was.
    const bool keep_output = lines.empty() && output_existed;
    if (keep_output)
        output.Discard();
    else
        output.Append(common::JoinLines(lines));
    if (common::Status error = keep_output ? common::Status{} : output.Commit()) {
        ReportFailure(context, kCommand, ErrorText(*error));
        ReportFailure(context, kCommand,
                      KeepRecords(journal, journal_name, lines, session.Fields().RecordCount));
        if (!outcome.trace_failure.empty())
            ReportFailure(context, kCommand, outcome.trace_failure);
        return kExitFailure;
    }
    journal.LetGo();
    const std::string summary =
        keep_output ? FormatText(TrCount("received %d record: nothing written; %s left as it was",
                                         "received %d records: nothing written; %s left as it was",
                                         session.Fields().RecordCount),
                                 session.Fields().RecordCount, output_name.c_str())
                    : MakeSummary(session.Fields(), lines.size(), output_name);
    if (!line.options.quiet)
        std::fprintf(output_name == "-" ? context.err : context.out, "%s\n", summary.c_str());
    // The records are safe: a lost trace is told, and does not change the exit status.
    if (!outcome.trace_failure.empty())
        ReportFailure(context, kCommand, outcome.trace_failure);
    const TransferVerdict verdict = JudgeTransfer(outcome, instrument_link::CloseReason::crEndByte);
    if (!verdict.message.empty())
        ReportFailure(context, kCommand, verdict.message);
    return verdict.exit_code;
}

} // namespace cli
