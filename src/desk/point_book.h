// The point book: everything the main window holds of one job, as its parts. The window is a
// view over one PointBook; the job and record commands (job_commands.h, record_commands.h) and
// the import and export commands work on it, and a test can do all of it without a widget.
#pragma once

#include "common/error.h"
#include "desk/book_table.h"
#include "desk/download_journal.h"
#include "desk/edit_history.h"
#include "desk/file_dialogs.h"
#include "desk/job_state.h"
#include "desk/prompts.h"
#include "desk/shown_state.h"

#include <filesystem>

namespace desk {

struct PointBook;
// Records every finished cell edit of the book's table in its history (undo_commands.cpp).
void ConnectEditHistory(PointBook& book);

struct PointBook {
    PointBook(Prompts prompts_in, std::filesystem::path program_folder)
        : prompts(std::move(prompts_in)), dialogs(std::move(program_folder)) {
        ConnectEditHistory(*this);
    }
    PointBook(const PointBook&) = delete;
    PointBook& operator=(const PointBook&) = delete;

    // Adds a listener to the table's notices and to the state notice of what is shown, after
    // the ones added before; answers the id that removes it again.
    int AddListener(PointBookListener listener) {
        const int id = ++last_listener_id_;
        shown.AddStateNotice(id, listener.StateChanged);
        table.AddListener(id, std::move(listener));
        return id;
    }
    void RemoveListener(int id) {
        shown.RemoveStateNotice(id);
        table.RemoveListener(id);
    }

    Prompts prompts;
    ShownState shown;
    BookTable table{shown, prompts};
    JobState job;
    FileDialogs dialogs;
    EditHistory history;
    // The journal of received records not saved yet (download_journal.h).
    DownloadJournal download;

private:
    int last_listener_id_ = 0;
};

enum class Outcome {
    ocDone,      // the command ran to its end (or had nothing to do)
    ocCancelled, // the user stopped it (Cancel, or a cancelled dialog); nothing more to show
    ocFailed,    // a file operation failed; `error` says which, on which file and why
};
struct CommandResult {
    Outcome outcome = Outcome::ocDone;
    common::Status error; // set exactly when outcome is Failed
    bool Done() const { return outcome == Outcome::ocDone; }
};

} // namespace desk
