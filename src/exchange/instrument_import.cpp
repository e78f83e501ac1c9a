// The import of other instruments' files from the window.
#include "exchange/instrument_import.h"
#include "pointbook/job_commands.h"

#include "exchange/exchange_commands.h"
#include "exchange/import_formats.h"
#include "exchange/instrument_files.h"

namespace exchange {
namespace {

using pointbook::CommandResult;
using pointbook::Outcome;

pointbook::FilePrompt InstrumentFilePrompt(const InstrumentImportDialog& dialog,
                                           const pointbook::PointBook& book) {
    pointbook::FilePrompt prompt;
    prompt.dialog = pointbook::FileDialog::fdOpen;
    prompt.title = "从其他仪器导入";
    for (const ImportFormat& format : kInstrumentFormats)
        prompt.filters.push_back({format.file.caption, format.file.pattern});
    prompt.initial_folder = book.dialogs.ProgramFolder();
    prompt.last_file = dialog.last.path;
    prompt.filter_index = dialog.last.filter_index;
    return prompt;
}

} // namespace

CommandResult MenuInstrumentImportClick(pointbook::PointBook& book,
                                        InstrumentImportDialog& dialog) {
    if (CommandResult asked = pointbook::QuerySaveChanges(book); !asked.Done())
        return asked;
    const std::optional<pointbook::FileAnswer> answer =
        book.prompts.ChooseFile(InstrumentFilePrompt(dialog, book));
    if (!answer)
        return {Outcome::ocCancelled, std::nullopt};
    dialog.last = *answer;
    const ImportFormat* format = InstrumentFormatAt(answer->filter_index);
    if (!format)
        format = &kInstrumentFormats.front();
    ImportResult read = ReadImportFile(answer->path, *format);
    if (read.error) {
        book.prompts.ShowMessage({"导入错误！", pointbook::kTitleWarning,
                                  pointbook::MessageIcon::miWarning,
                                  pointbook::MessageButtons::mbOk});
        return {Outcome::ocFailed, read.error};
    }
    ShowImportedLines(book, std::move(read.point_lines));
    if (const std::string report = DescribeReadNotes(read.notes); !report.empty())
        book.prompts.ShowMessage({report, pointbook::kTitleInformation,
                                  pointbook::MessageIcon::miInformation,
                                  pointbook::MessageButtons::mbOk});
    return {Outcome::ocDone, std::nullopt};
}

} // namespace exchange
