// The point table's view (the grid). The current cell always has its editor open, so typing
// edits at once; every move of the current cell, by keyboard, mouse or program, first asks the
// point book's cell-leave check, which may refuse it.
#pragma once

#include "app/cell_editor.h"

#include <QItemSelectionModel>
#include <QTableView>

#include <functional>

namespace app {

class PointTableModel;

// A selection model whose current index moves only when the owner agrees.
class CurrentCellGuard : public QItemSelectionModel {
public:
    // Asked before a move to `target`; false keeps the current index.
    using MayMove = std::function<bool(const QModelIndex& target)>;

    CurrentCellGuard(QAbstractItemModel* model, MayMove may_move, QObject* parent);

    void setCurrentIndex(const QModelIndex& index,
                         QItemSelectionModel::SelectionFlags command) override;
    // Moves to a cell the owner has already moved to (its own moves), without asking.
    void FollowCurrent(const QModelIndex& index);
    // True while MayMove runs: a move the owner reports then is the one being asked about.
    bool Asking() const { return asking_; }
    // True once after a refused move.
    bool TakeRefusal();

private:
    MayMove may_move_;
    bool asking_ = false;
    bool following_ = false;
    bool refused_ = false;
};

struct PointGridHooks {
    // The cell-leave check and move, in grid numbering; false refuses the move.
    std::function<bool(int grid_row, int column)> select_cell;
    CellEditorHooks editor;
};

class PointGrid : public QTableView {
public:
    static constexpr int kRowHeight = 22;

    PointGrid(PointTableModel& model, PointGridHooks hooks, QWidget* parent);

    // Shows the point book's cursor, which the book has already moved.
    void FollowCursor(int grid_row, int column);
    // The open editor of the current cell, if any.
    CellEditor* Editor() const;
    CurrentCellGuard& Guard() const { return *guard_; }

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ReopenEditor();
    bool HasFocusInside() const;

    PointTableModel& model_;
    PointGridHooks hooks_;
    CurrentCellGuard* guard_;
    QPersistentModelIndex editor_index_;
    bool reopening_ = false;
};

} // namespace app
