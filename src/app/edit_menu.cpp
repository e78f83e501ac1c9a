// The undo and redo items.
#include "app/edit_menu.h"

#include "desk/undo_commands.h"

#include <QAction>

namespace app {

void ShowUndoItems(QAction& undo, QAction& redo, const desk::PointBook& book) {
    const bool grid = book.shown.CoordinateCommandsEnabled();
    undo.setText(QString::fromStdString(desk::UndoText(book)));
    redo.setText(QString::fromStdString(desk::RedoText(book)));
    undo.setEnabled(grid && desk::CanUndo(book));
    redo.setEnabled(grid && book.history.CanRedo());
}

} // namespace app
