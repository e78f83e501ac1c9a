// What a drop on the main window does.
#include "exchange/dropped_files.h"

#include "common/open_file.h"
#include "common/text.h"
#include "exchange/exchange_commands.h"
#include "exchange/import_formats.h"
#include "pointbook/job_commands.h"

namespace exchange {
namespace fs = std::filesystem;
using pointbook::CommandResult;
using pointbook::Outcome;

namespace {

void Tell(pointbook::PointBook& book, const std::string& text) {
    book.prompts.ShowMessage({text, pointbook::kTitleInformation,
                              pointbook::MessageIcon::miInformation,
                              pointbook::MessageButtons::mbOk});
}

} // namespace

DroppedFile ClassifyDroppedFile(const fs::path& file) {
    std::string extension = file.extension().string();
    if (!extension.empty())
        extension.erase(0, 1);
    extension = common::UpperAscii(extension);
    if (extension == "JPT" || extension == "TXT")
        return {DropKind::dkJob, {}};
    DroppedFile dropped;
    for (std::size_t i = 0; i < kImportDialogEntries; ++i) {
        for (const char* known : kImportFormats[i].file.extensions) {
            if (known && common::UpperAscii(known) == extension) {
                dropped.formats.push_back(static_cast<int>(i) + 1);
                break;
            }
        }
    }
    dropped.kind = dropped.formats.empty() ? DropKind::dkUnknown : DropKind::dkImport;
    return dropped;
}

CommandResult DropFiles(pointbook::PointBook& book, const std::vector<fs::path>& files,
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
        if (CommandResult asked = pointbook::QuerySaveChanges(book); !asked.Done())
            return asked;
        return pointbook::OpenFile(book, file);
    case DropKind::dkImport:
        break;
    }
    const pointbook::MessageAnswer answer =
        book.prompts.ShowMessage({"是否导入文件“" + common::Utf8FromPath(file.filename()) + "”？",
                                  pointbook::kTitleInformation, pointbook::MessageIcon::miQuestion,
                                  pointbook::MessageButtons::mbYesNo});
    if (answer != pointbook::MessageAnswer::maYes)
        return {Outcome::ocCancelled, std::nullopt};
    std::optional<int> position = dropped.formats.front();
    if (dropped.formats.size() > 1)
        position = choose_format ? choose_format(dropped.formats) : std::nullopt;
    if (!position)
        return {Outcome::ocCancelled, std::nullopt};
    if (CommandResult asked = pointbook::QuerySaveChanges(book); !asked.Done())
        return asked;
    return ImportFileAs(book, file, *position);
}

} // namespace exchange
