// The 记录 menu's undo and redo items as the point book's history shows them: each names the
// change it would take back or do again, and is disabled when there is none.
#pragma once

class QAction;

namespace desk {
struct PointBook;
}

namespace app {

// Sets both items' texts and enabled states; in the text view both stay disabled.
void ShowUndoItems(QAction& undo, QAction& redo, const desk::PointBook& book);

} // namespace app
