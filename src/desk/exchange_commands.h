// The main window's import and export commands as functions over a PointBook: every question
// and message goes through the book's Prompts, every failure comes back as a value.
#pragma once

#include "desk/export_dialog_entries.h"
#include "desk/point_book.h"
#include "exchange/export_formats.h"
#include "exchange/import_file.h"

#include <filesystem>

namespace desk {

// Where the settings file is looked for, and how its content bytes become UI text.
struct ExportSettings {
    std::filesystem::path current_directory;
    std::filesystem::path program_directory;
    ContentDecoder decode; // GB2312 bytes to UTF-8; when empty, bytes are shown as they are
};

// Import ("导入"): the save-changes question, the open dialog with the five import entries,
// then the file read in the chosen entry's format. On success the grid is emptied, the lines
// are the file's point lines (at most 15999), the grid shows them, panel 1 reads "点号总数:"
// and the count, the cursor stands on row 1 column 0 and the job is new; title and JobName stay.
// A mismatched SCS2002 file shows "数据格式不符，无法导入！" and answers Done; a file that cannot
// be read shows "导入错误！" and answers Failed with the error for the window's error box. Both
// leave the job as it was: grid, lines, modified flag, status bar and IsNewJob.
desk::CommandResult ImportPointFile(desk::PointBook& book);
// The import after its dialog: `file` read in the import dialog's entry `position` (1-based).
desk::CommandResult ImportFileAs(desk::PointBook& book, const std::filesystem::path& file,
                                 int position);

// What an import leaves behind once its point lines are read: the grid emptied, the lines
// replaced by them, the grid filled, panel 1 reading "点号总数:" and the count, the cursor on row 1
// column 0 and the job new; title and JobName stay. An import that stored a record is a change:
// the job is modified, so nothing closes or replaces it without the save-changes question.
void ShowImportedLines(desk::PointBook& book, std::vector<std::string> point_lines);
// ShowImportedLines for a file read, then what the reading changed or passed over (values
// replaced or cut, lines dropped, records past the limit) in one information box.
void ShowImportedFile(desk::PointBook& book, exchange::ImportResult read);

// Export ("导出为"): the grid rewritten into the lines, the user-defined format read (its
// defaults when none is stored valid), the save dialog with six entries and the user-defined
// seventh, then the file written in the chosen entry's format through the atomic writer. A
// failed write leaves an existing file as it was and answers Failed with the error. The job's
// title, JobName, IsNewJob and modified flag stay as they were. Both commands are started
// through RunCommand (pointbook/command_gate.h), which refuses them during a long loop.
desk::CommandResult ExportPointFile(desk::PointBook& book, const ExportSettings& settings);

// The dialog requests the two commands show, for the window's and the tests' use.
desk::FileRequest ImportFileRequest();
desk::FileRequest ExportFileRequest(const exchange::UserFormat& user_format,
                                    const ContentDecoder& decode);

} // namespace desk
