// What a drop on the main window does.
#include "desk/dropped_files.h"

#include "common/open_file.h"
#include "common/text.h"
#include "desk/exchange_commands.h"
#include "desk/job_commands.h"
#include "exchange/import_formats.h"

namespace desk {
namespace fs = std::filesystem;
using desk::CommandResult;
using desk::Outcome;

namespace {

void Tell(desk::PointBook& book, const std::string& text) {
    book.prompts.ShowMessage({text, desk::kTitleInformation, desk::MessageIcon::miInformation,
                              desk::MessageButtons::mbOk});
}

} // namespace

DroppedFile ClassifyDroppedFile(const fs::path& file) {
    const std::string name = file.string();
    if (exchange::IsExtensionOf(exchange::kJobFile, exchange::FileExtension(name)))
        return {DropKind::dkJob, {}};
    DroppedFile dropped;
    const auto dialog_entries = exchange::kImportFormats.first(exchange::kImportDialogEntries);
    for (const exchange::ImportFormat* format : exchange::EntriesForFile(dialog_entries, name))
        dropped.formats.push_back(static_cast<int>(format - dialog_entries.data()) + 1);
    dropped.kind = dropped.formats.empty() ? DropKind::dkUnknown : DropKind::dkImport;
    return dropped;
}

CommandResult DropFiles(desk::PointBook& book, const std::vector<fs::path>& files,
                        const ChooseImportFormat& choose_format) {
    if (files.empty())
        return {Outcome::ocCancelled, std::nullopt};
    const fs::path& file = files.front();
    if (files.size() > 1)
        Tell(book, "一次只能打开一个文件，只打开第一个：" + common::Utf8FromPath(file.filename()));
    const DroppedFile dropped = ClassifyDroppedFile(file);
    switch (dropped.kind) {
    case DropKind::dkUnknown:
        Tell(book, "无法打开这种文件：" + common::Utf8FromPath(file.filename()));
        return {Outcome::ocCancelled, std::nullopt};
    case DropKind::dkJob:
        if (CommandResult asked = desk::QuerySaveChanges(book); !asked.Done())
            return asked;
        return desk::OpenFile(book, file);
    case DropKind::dkImport:
        break;
    }
    const desk::MessageAnswer answer = book.prompts.ShowMessage(
        {"是否导入文件“" + common::Utf8FromPath(file.filename()) + "”？", desk::kTitleInformation,
         desk::MessageIcon::miQuestion, desk::MessageButtons::mbYesNo});
    if (answer != desk::MessageAnswer::maYes)
        return {Outcome::ocCancelled, std::nullopt};
    std::optional<int> position = dropped.formats.front();
    if (dropped.formats.size() > 1)
        position = choose_format ? choose_format(dropped.formats) : std::nullopt;
    if (!position)
        return {Outcome::ocCancelled, std::nullopt};
    if (CommandResult asked = desk::QuerySaveChanges(book); !asked.Done())
        return asked;
    return ImportFileAs(book, file, *position);
}

} // namespace desk
