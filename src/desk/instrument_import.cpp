// The import of other instruments' files from the window.
#include "desk/instrument_import.h"
#include "desk/job_commands.h"

#include "desk/exchange_commands.h"
#include "exchange/import_file.h"
#include "exchange/import_formats.h"
#include "exchange/instrument_files.h"

namespace desk {
namespace {

using desk::CommandResult;
using desk::Outcome;

desk::FilePrompt InstrumentFilePrompt(const InstrumentImportDialog& dialog,
                                      const desk::PointBook& book) {
    desk::FilePrompt prompt;
    prompt.dialog = desk::FileDialog::fdOpen;
    prompt.title = "从其他仪器导入";
    for (const exchange::ImportFormat& format : exchange::kInstrumentFormats)
        prompt.filters.push_back({format.file.caption, format.file.pattern});
    prompt.initial_folder = book.dialogs.ProgramFolder();
    prompt.last_file = dialog.last.path;
    prompt.filter_index = dialog.last.filter_index;
    return prompt;
}

} // namespace

CommandResult ImportInstrumentFile(desk::PointBook& book, InstrumentImportDialog& dialog) {
    if (CommandResult asked = desk::QuerySaveChanges(book); !asked.Done())
        return asked;
    const std::optional<desk::FileAnswer> answer =
        book.prompts.ChooseFile(InstrumentFilePrompt(dialog, book));
    if (!answer)
        return {Outcome::ocCancelled, std::nullopt};
    dialog.last = *answer;
    const exchange::ImportFormat* format = exchange::InstrumentFormatAt(answer->filter_index);
    if (!format)
        format = &exchange::kInstrumentFormats.front();
    exchange::ImportResult read = exchange::ReadImportFile(answer->path, *format);
    if (read.error) {
        book.prompts.ShowMessage({"导入错误！", desk::kTitleWarning, desk::MessageIcon::miWarning,
                                  desk::MessageButtons::mbOk});
        return {Outcome::ocFailed, read.error};
    }
    ShowImportedFile(book, std::move(read));
    return {Outcome::ocDone, std::nullopt};
}

} // namespace desk
