// The import and export commands.
#include "desk/exchange_commands.h"

#include "common/open_file.h"
#include "desk/job_commands.h"
#include "desk/undo_commands.h"

#include "exchange/export_file.h"
#include "exchange/import_file.h"
#include "exchange/import_formats.h"
#include "exchange/instrument_files.h"

#include <algorithm>

namespace desk {
namespace {

using desk::CommandResult;
using desk::Outcome;

void ShowWarning(desk::PointBook& book, const char* text) {
    book.prompts.ShowMessage(
        {text, desk::kTitleWarning, desk::MessageIcon::miWarning, desk::MessageButtons::mbOk});
}

// A filter index the dialog should never answer falls back to the first entry.
int CheckedIndex(int index, std::size_t entries) {
    return index >= 1 && index <= static_cast<int>(entries) ? index : 1;
}

} // namespace

desk::FileRequest ImportFileRequest() {
    desk::FileRequest request;
    request.dialog = desk::FileDialog::fdOpen;
    request.title = "导入";
    for (const exchange::ImportFormat& format :
         exchange::kImportFormats.first(exchange::kImportDialogEntries))
        request.filters.push_back({format.file.caption, format.file.pattern});
    request.default_extension = exchange::kDialogDefaultExtension;
    return request;
}

desk::FileRequest ExportFileRequest(const exchange::UserFormat& user_format,
                                    const ContentDecoder& decode) {
    desk::FileRequest request;
    request.dialog = desk::FileDialog::fdSave;
    request.title = "导出为";
    for (const exchange::ExportFormat& format :
         exchange::kExportFormats.first(exchange::kExportDialogEntries))
        request.filters.push_back(ExportDialogEntry(format, user_format, decode));
    request.default_extension =
        user_format.FileExt.empty() ? "" : exchange::kDialogDefaultExtension;
    return request;
}

// The current job's base name with the extension of the entry the dialog will select: never the
// name of a file an earlier job was saved or exported to.
std::filesystem::path ProposedExportName(const desk::PointBook& book,
                                         const desk::FileRequest& request) {
    const int entries = static_cast<int>(request.filters.size());
    const int position =
        std::clamp(book.dialogs.LastChoice(desk::FileDialog::fdSave).filter_index, 1, entries);
    std::string extension =
        desk::FilterExtension(request.filters[static_cast<std::size_t>(position - 1)].pattern);
    if (extension.empty())
        extension = desk::DefaultExtension(request.default_extension);
    std::string name = common::Utf8FromPath(common::PathFromUtf8(book.shown.JobName()).stem());
    if (!extension.empty())
        name += "." + extension;
    return common::PathFromUtf8(name);
}

CommandResult ImportPointFile(desk::PointBook& book) {
    if (CommandResult asked = desk::QuerySaveChanges(book); !asked.Done())
        return asked;
    const std::optional<desk::FileAnswer> answer =
        book.dialogs.ChooseFile(book.prompts, ImportFileRequest());
    if (!answer)
        return {Outcome::ocCancelled, std::nullopt};

    return ImportFileAs(book, answer->path, answer->filter_index);
}

CommandResult ImportFileAs(desk::PointBook& book, const std::filesystem::path& file, int position) {
    // The file is read whole before the grid is emptied: a rejected or unreadable file leaves
    // the grid and the lines as they were, so a later Save cannot write an empty grid over them.
    const exchange::ImportFormat& format =
        *exchange::ImportFormatAt(CheckedIndex(position, exchange::kImportDialogEntries));
    exchange::ImportResult read = exchange::ReadImportFile(file, format);
    switch (read.outcome) {
    case exchange::ImportResult::Outcome::ocFormatMismatch:
        ShowWarning(book, "数据格式不符，无法导入！");
        return {Outcome::ocDone, std::nullopt};
    case exchange::ImportResult::Outcome::ocReadFailed:
        ShowWarning(book, "导入错误！");
        return {Outcome::ocFailed, read.error};
    case exchange::ImportResult::Outcome::ocImported:
        break;
    }
    ShowImportedFile(book, std::move(read));
    return {Outcome::ocDone, std::nullopt};
}

void ShowImportedFile(desk::PointBook& book, exchange::ImportResult read) {
    ShowImportedLines(book, std::move(read.point_lines));
    if (const std::string report = exchange::DescribeReadNotes(read.notes, read.numbering);
        !report.empty())
        book.prompts.ShowMessage({report, desk::kTitleInformation, desk::MessageIcon::miInformation,
                                  desk::MessageButtons::mbOk});
}

void ShowImportedLines(desk::PointBook& book, std::vector<std::string> point_lines) {
    const auto count = static_cast<long long>(point_lines.size());
    // One undo step: undoing it brings back the job as it was, new-job flag included.
    desk::RecordChange(book, desk::EditKind::ekImport, [&] {
        book.table.ClearGrid();
        book.table.SetLines(std::move(point_lines));
        book.table.LoadGridFromLines();
        book.shown.SetCountText(desk::CountLabel::clPointTotal, count);
        book.table.GoToFirstCell();
        book.job.is_new = true;
        book.job.records_left_out = 0;
    });
    if (count > 0)
        book.table.SetModified(true);
}

CommandResult ExportPointFile(desk::PointBook& book, const ExportSettings& settings) {
    book.table.SaveGridToLines();
    exchange::UserFormat user_format;
    if (!exchange::LoadUserFormat(user_format, settings.current_directory,
                                  settings.program_directory))
        user_format = exchange::DefaultUserFormat();
    desk::FileRequest request = ExportFileRequest(user_format, settings.decode);
    request.proposed_name = ProposedExportName(book, request);
    const std::optional<desk::FileAnswer> answer = book.dialogs.ChooseFile(book.prompts, request);
    if (!answer)
        return {Outcome::ocCancelled, std::nullopt};
    const exchange::ExportFormat& format = *exchange::ExportFormatAt(
        CheckedIndex(answer->filter_index, exchange::kExportDialogEntries));
    if (common::Status error =
            exchange::WriteExportFile(answer->path, format, book.table.Lines(), user_format))
        return {Outcome::ocFailed, std::move(error)};
    return {Outcome::ocDone, std::nullopt};
}

} // namespace desk
