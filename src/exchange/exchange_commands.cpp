// The import and export commands.
#include "exchange/exchange_commands.h"
#include "pointbook/job_commands.h"
#include "pointbook/undo_commands.h"

#include "exchange/import_formats.h"

namespace exchange {
namespace {

using pointbook::CommandResult;
using pointbook::Outcome;

void ShowWarning(pointbook::PointBook& book, const char* text) {
    book.prompts.ShowMessage({text, pointbook::kTitleWarning, pointbook::MessageIcon::miWarning,
                              pointbook::MessageButtons::mbOk});
}

// A filter index the dialog should never answer falls back to the first entry.
int CheckedIndex(int index, std::size_t entries) {
    return index >= 1 && index <= static_cast<int>(entries) ? index : 1;
}

} // namespace

pointbook::FileRequest ImportFileRequest() {
    pointbook::FileRequest request;
    request.dialog = pointbook::FileDialog::fdOpen;
    request.title = "导入";
    for (const ImportFormat& format : kImportFormats.first(kImportDialogEntries))
        request.filters.push_back({format.file.caption, format.file.pattern});
    request.default_extension = kDialogDefaultExtension;
    return request;
}

pointbook::FileRequest ExportFileRequest(const USER_DEF_FORMAT& user_format,
                                         const ContentDecoder& decode) {
    pointbook::FileRequest request;
    request.dialog = pointbook::FileDialog::fdSave;
    request.title = "导出为";
    for (const ExportFormat& format : kExportFormats.first(kExportDialogEntries))
        request.filters.push_back(ExportDialogEntry(format, user_format, decode));
    request.default_extension = user_format.FileExt.empty() ? "" : kDialogDefaultExtension;
    return request;
}

CommandResult MenuJobImportClick(pointbook::PointBook& book) {
    if (CommandResult asked = pointbook::QuerySaveChanges(book); !asked.Done())
        return asked;
    const std::optional<pointbook::FileAnswer> answer =
        book.dialogs.ChooseFile(book.prompts, ImportFileRequest());
    if (!answer)
        return {Outcome::ocCancelled, std::nullopt};

    return ImportFileAs(book, answer->path, answer->filter_index);
}

CommandResult ImportFileAs(pointbook::PointBook& book, const std::filesystem::path& file,
                           int position) {
    // The file is read whole before the grid is emptied: a rejected or unreadable file leaves
    // the grid and the lines as they were, so a later Save cannot write an empty grid over them.
    const ImportFormat& format = *ImportFormatAt(CheckedIndex(position, kImportDialogEntries));
    ImportResult read = ReadImportFile(file, format);
    switch (read.outcome) {
    case ImportResult::Outcome::ocFormatMismatch:
        ShowWarning(book, "数据格式不符，无法导入！");
        return {Outcome::ocDone, std::nullopt};
    case ImportResult::Outcome::ocReadFailed:
        ShowWarning(book, "导入错误！");
        return {Outcome::ocFailed, read.error};
    case ImportResult::Outcome::ocImported:
        break;
    }
    ShowImportedLines(book, std::move(read.point_lines));
    return {Outcome::ocDone, std::nullopt};
}

void ShowImportedLines(pointbook::PointBook& book, std::vector<std::string> point_lines) {
    const auto count = static_cast<long long>(point_lines.size());
    // One undo step: undoing it brings back the job as it was, new-job flag included.
    pointbook::RecordChange(book, pointbook::EditKind::ekImport, [&] {
        book.table.ClearGrid();
        book.table.SetLines(std::move(point_lines));
        book.table.LoadGridFromLines();
        book.shown.SetCountText(pointbook::CountLabel::clPointTotal, count);
        book.table.GoToFirstCell();
        book.job.is_new = true;
    });
}

CommandResult MenuJobExportClick(pointbook::PointBook& book, const ExportSettings& settings) {
    book.table.SaveGridToLines();
    USER_DEF_FORMAT user_format;
    if (!LoadUserFormat(user_format, settings.current_directory, settings.program_directory))
        user_format = DefaultUserFormat();
    const std::optional<pointbook::FileAnswer> answer =
        book.dialogs.ChooseFile(book.prompts, ExportFileRequest(user_format, settings.decode));
    if (!answer)
        return {Outcome::ocCancelled, std::nullopt};
    const ExportFormat& format =
        *ExportFormatAt(CheckedIndex(answer->filter_index, kExportDialogEntries));
    if (common::Status error =
            WriteExportFile(answer->path, format, book.table.Lines(), user_format))
        return {Outcome::ocFailed, std::move(error)};
    return {Outcome::ocDone, std::nullopt};
}

} // namespace exchange
