// Undo and redo of what changes the point table: a cell edit once its cell is left, Delete,
// Clear, Sort and an import. Each change is recorded as the difference it made to the rows
// and lines, so undoing gives the table and the lines back byte for byte; undo never touches a
// file, and the modified flag is cleared when the book stands where it was last saved.
#pragma once

#include "desk/point_book.h"

#include <string>
#include <vector>

namespace desk {

// What a change may alter, copied before it runs.
struct BookBefore {
    std::vector<pointbook::PointRow> rows;
    std::vector<std::string> lines;
    StepSide side;
};
BookBefore TakeBefore(const PointBook& book);
// The step from `before` to the book as it stands. A command that changed nothing (a Sort of a
// tidy table) is still a step the user can see in the undo item and take back.
EditStep MakeStep(EditKind kind, const BookBefore& before, const PointBook& book);
// Adds the step to the history and announces the change of the undo items.
void PushStep(PointBook& book, EditStep step);

// Runs `change` (which alters the table and the lines) as one undo step of `kind`.
template <typename Change> void RecordChange(PointBook& book, EditKind kind, Change&& change) {
    book.table.FinishPendingEdit();
    const BookBefore before = TakeBefore(book);
    change();
    PushStep(book, MakeStep(kind, before, book));
}

// True when there is something to take back: a step, or an edit being typed.
bool CanUndo(const PointBook& book);
// Takes back the latest step (an edit being typed first counts as one); false when there is none.
bool Undo(PointBook& book);
// Does the step taken back last again; false when there is none.
bool Redo(PointBook& book);

// The undo and redo items' texts (UTF-8): "撤销删除" and "重做删除" and the like, or "撤销" and
// "重做" alone when there is nothing to take back or do again.
std::string UndoText(const PointBook& book);
std::string RedoText(const PointBook& book);

// A fresh history (New, Open, a receive, Save As); the book's modified flag says whether it
// already differs from its file.
void StartFreshHistory(PointBook& book);
// The book now matches its file (Save).
void MarkHistorySaved(PointBook& book);

} // namespace desk
