// The job commands of the 文件 menu and the toolbar (New, Open, Save, Save As), the save-changes
// question, the command-line open, and the main window's steps before and after a transfer.
// The window starts them through RunCommand (command_gate.h).
#pragma once

#include "desk/point_book.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace desk {

// The save-changes question. Done: the caller goes on (not modified, No, or Yes and saved).
// Cancelled: Cancel, or Yes and then the Save As dialog cancelled; the caller stops.
// Failed: Yes and the save failed; the caller stops and shows the error.
CommandResult QuerySaveChanges(PointBook& book);
// New: nothing for a new, unmodified job; else the question, Clear, the next "Job" n.
CommandResult New(PointBook& book);
// Open: the question, the open dialog, then the file read before anything changes. ".JPT"
// or ".jpt": grid view with the first 15999 lines (a longer job is told so); any other
// extension: text view. A file of more than kJobLineLimit lines is refused.
CommandResult Open(PointBook& book);
// Opens `file` as Open does after its dialog.
CommandResult OpenFile(PointBook& book, const std::filesystem::path& file);
// The most lines a job may have to be opened; a larger file is refused before it fills the
// grid (a million lines take some 2.5 GB there).
inline constexpr std::size_t kJobLineLimit = 2000000;

// Save: Save As for a new job; else the grid rewritten into the lines and the lines written
// to JobPath through the atomic writer. A failure changes nothing of the job. When the job has
// records the grid's rows 1..15999 do not hold (past them, or left out by Open), Save first
// asks, naming how many would be lost; No stops it and changes nothing.
CommandResult Save(PointBook& book);
// Save As: the save dialog proposing JobName, then the write; a failure changes nothing of
// the job (it stays modified, keeps its file and title).
CommandResult SaveAs(PointBook& book);
// The command-line open: exactly one argument whose extension is exactly ".JPT"; all lines
// kept, panel 1 "点号总数:" + lines. Anything else does nothing (Done). A file that cannot be
// read changes nothing and answers the error.
CommandResult OpenFromCommandLine(PointBook& book,
                                  const std::vector<std::filesystem::path>& arguments);
// Exit's question: Done means the window may close.
inline CommandResult QueryExit(PointBook& book) {
    return QuerySaveChanges(book);
}

// Receive's first steps: New (stop unless Done), then TransferDirection 0.
CommandResult BeginReceive(PointBook& book);
// After the transfer window closed: the coordinate view fills the grid, shows it, panel 1
// "总数:" + lines, cursor to row 1 column 0; else the text view, modified, measurement title.
void ShowReceivedRecords(PointBook& book);
// Send's first steps: in the coordinate view the grid is rewritten into the lines; true when
// there is a line to send (then TransferDirection is 1).
bool BeginSend(PointBook& book);
// After BeginSend: when names or codes hold characters the instrument's coordinate frames cannot
// carry, asks whether to send anyway (how many change, the first few and what they become,
// which names become one); `decode` gives content bytes as UTF-8. True to send.
bool ConfirmSentTexts(PointBook& book,
                      const std::function<std::string(std::string_view content)>& decode);

} // namespace desk
