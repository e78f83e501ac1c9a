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

// Starts in the program's folder and takes file and filter entry from the caller's `last`, so this
// dialog neither uses nor changes the memory kept in book.dialogs.
desk::FilePrompt NotedImportPrompt(const NotedImport& import, const desk::FileAnswer& last,
                                   const desk::PointBook& book) {
    desk::FilePrompt prompt;
    prompt.dialog = desk::FileDialog::fdOpen;
    prompt.title = import.title;
    for (const exchange::ImportFormat& format : import.formats)
        prompt.filters.push_back({format.file.caption, format.file.pattern});
    prompt.initial_folder = book.dialogs.ProgramFolder();
    prompt.last_file = last.path;
    prompt.filter_index = last.filter_index;
    return prompt;
}

} // namespace

// Each step can end the import before the book's contents are replaced: the save question, the
// dialog, then the reading. ShowImportedFile runs only on a result without an error.
CommandResult ImportWithNotes(desk::PointBook& book, desk::FileAnswer& last,
                              const NotedImport& import) {
    if (import.formats.empty()) // a build without GDAL has no drawing or GIS formats
        return {Outcome::ocFailed,
                common::Error{common::kCannotRead, {}, "this build reads no CAD or GIS files"}};
    if (CommandResult asked = desk::QuerySaveChanges(book); !asked.Done())
        return asked;
    const std::optional<desk::FileAnswer> answer =
        book.prompts.ChooseFile(NotedImportPrompt(import, last, book));
    if (!answer)
        return {Outcome::ocCancelled, std::nullopt};
    // Remembered before the file is read, so after a failed import the dialog comes back with the
    // same file and entry.
    last = *answer;
    const exchange::ImportFormat* format =
        exchange::EntryAt(import.formats, import.formats.size(), answer->filter_index);
    // Reached when the answer's index matches no row. front() is valid because empty formats were
    // turned away at the start.
    if (!format)
        format = &import.formats.front();
    exchange::InputFormat input = exchange::InputFormatOf(*format);
    // The table row does not carry these options, so they are added once the row has been turned
    // into an input format.
    input.gis = import.gis;
    exchange::ImportResult read = exchange::ReadImportFile(answer->path, input);
    if (read.error) {
        book.prompts.ShowMessage({"导入错误！", desk::kTitleWarning, desk::MessageIcon::miWarning,
                                  desk::MessageButtons::mbOk});
        return {Outcome::ocFailed, read.error};
    }
    ShowImportedFile(book, std::move(read));
    return {Outcome::ocDone, std::nullopt};
}

CommandResult ImportInstrumentFile(desk::PointBook& book, InstrumentImportDialog& dialog) {
    return ImportWithNotes(book, dialog.last, {"从其他仪器导入", exchange::kInstrumentFormats, {}});
}

} // namespace desk
