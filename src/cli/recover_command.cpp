// The recover command: the journals no running program holds, and one of them written out.
#include "cli/recover_command.h"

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

namespace cli {
namespace {

namespace fs = std::filesystem;
using common::FormatText;
using common::Tr;
using common::TrCount;

// "12 lines" in the message language.
std::string LineCount(std::size_t lines) {
    return FormatText(TrCount("%zu line", "%zu lines", lines), lines);
}

constexpr const char* kCommand = "recover";
constexpr LinkOption kAccepted[] = {LinkOption::loHelp};

int ListJournals(const CommandContext& context) {
    const std::vector<fs::path> journals = desk::FindLeftJournals(JournalFolders());
    if (journals.empty())
        std::fprintf(context.err, "%s\n", Tr("no download was left unsaved"));
    for (const fs::path& journal : journals) {
        const common::ReadLinesResult read = common::ReadLineFile(journal);
        if (read.error) {
            ReportFailure(context, kCommand, ErrorText(*read.error));
            continue;
        }
        std::fprintf(context.out, "%s\t%s\n", common::Utf8FromPath(journal).c_str(),
                     LineCount(read.lines.size()).c_str());
    }
    return kExitSuccess;
}

// A journal named as the list shows it, or by its file name alone.
fs::path FindJournal(const std::string& name) {
    const fs::path given = common::PathFromUtf8(name);
    std::error_code code;
    if (fs::exists(given, code))
        return given;
    for (const fs::path& journal : desk::FindLeftJournals(JournalFolders()))
        if (journal.filename() == given.filename())
            return journal;
    return given;
}

int WriteJournal(const CommandContext& context, const std::string& journal_name,
                 const std::string& output_name) {
    const fs::path journal_file = FindJournal(journal_name);
    // Held while it is copied, so the desktop program does not take it over meanwhile.
    common::LineJournal journal;
    if (common::Status error = journal.Adopt(journal_file))
        return ReportFailure(context, kCommand,
                             error->reason == common::kFileHeld
                                 ? FormatText(Tr("%s belongs to a download that is still "
                                                 "running"),
                                              common::Utf8FromPath(journal_file).c_str())
                                 : ErrorText(*error));
    const common::ReadLinesResult read = common::ReadLineFile(journal_file);
    if (read.error) {
        (void)journal.Keep();
        return ReportFailure(context, kCommand, ErrorText(*read.error));
    }
    ByteOutput output;
    if (common::Status error = output.Open(output_name)) {
        (void)journal.Keep();
        return ReportFailure(context, kCommand, ErrorText(*error));
    }
    output.Append(common::JoinLines(read.lines));
    if (common::Status error = output.Commit()) {
        (void)journal.Keep();
        return ReportFailure(context, kCommand, ErrorText(*error));
    }
    const std::size_t lines = read.lines.size();
    // Standard output is no place the records are known to be safe in: the journal stays.
    if (output_name == "-") {
        (void)journal.Keep();
        std::fprintf(context.err, "%s\n",
                     FormatText(TrCount("%zu line written to standard output; %s kept",
                                        "%zu lines written to standard output; %s kept", lines),
                                lines, common::Utf8FromPath(journal_file).c_str())
                         .c_str());
        return kExitSuccess;
    }
    journal.Remove();
    std::fprintf(context.out, "%s\n",
                 FormatText(TrCount("%zu line written to %s; %s removed",
                                    "%zu lines written to %s; %s removed", lines),
                            lines, output_name.c_str(), common::Utf8FromPath(journal_file).c_str())
                     .c_str());
    return kExitSuccess;
}

} // namespace

std::string MakeRecoverHelp() {
    return Tr("Usage: stationlink-cli recover\n"
              "  or:  stationlink-cli recover JOURNAL OUTPUT\n"
              "\n"
              "Downloads that were never saved (a receive killed before OUTPUT was in\n"
              "place, the desktop program killed before Save) leave their records in a\n"
              "journal in the user's data folder (stationlink/recovery there, else in the\n"
              "system's temporary folder). Without arguments, lists those no running\n"
              "program holds, one a line: the journal's path, a tab, its number of lines.\n"
              "With JOURNAL (a path from the list, or its file name) and OUTPUT, writes the\n"
              "journal's lines to OUTPUT, each followed by CR LF (OUTPUT is replaced only\n"
              "when it is written whole), then removes the journal; OUTPUT \"-\" is\n"
              "standard output, and the journal is kept.\n"
              "\n"
              "Exit status: 0 success, 1 failure (the journal cannot be read or is still\n"
              "being written, OUTPUT cannot be written), 2 usage error.\n");
}

int RunRecover(const CommandContext& context) {
    const ParsedLinkOptions parsed = ParseLinkOptions(context.arguments, kAccepted);
    if (parsed.options.help) {
        std::fputs(MakeRecoverHelp().c_str(), context.out);
        return kExitSuccess;
    }
    if (!parsed.usage_error.empty())
        return ReportUsageError(context, kCommand, parsed.usage_error);
    EnsureCoreApplication();
    const std::vector<std::string>& files = parsed.options.files;
    if (files.empty())
        return ListJournals(context);
    if (files.size() == 1)
        return ReportUsageError(context, kCommand, Tr("OUTPUT is needed"));
    if (files.size() > 2)
        return ReportUsageError(context, kCommand, Tr("too many arguments"));
    return WriteJournal(context, files[0], files[1]);
}

} // namespace cli
