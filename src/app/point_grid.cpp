// The grid view with its always-open cell editor and its guarded cursor.
#include "app/point_grid.h"

#include "app/point_table_model.h"
#include "app/window_fonts.h"
#include "pointbook/point_table.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace app {

CurrentCellGuard::CurrentCellGuard(QAbstractItemModel* model, MayMove may_move, QObject* parent)
    : QItemSelectionModel(model, parent), may_move_(std::move(may_move)) {}

void CurrentCellGuard::setCurrentIndex(const QModelIndex& index,
                                       QItemSelectionModel::SelectionFlags command) {
    if (!following_ && index.isValid() && currentIndex().isValid() && index != currentIndex() &&
        may_move_) {
        asking_ = true;
        const bool may_move = may_move_(index);
        asking_ = false;
        if (!may_move) {
            refused_ = true;
            return;
        }
    }
    QItemSelectionModel::setCurrentIndex(index, command);
}

void CurrentCellGuard::FollowCurrent(const QModelIndex& index) {
    if (index == currentIndex())
        return;
    following_ = true;
    setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    following_ = false;
}

bool CurrentCellGuard::TakeRefusal() {
    const bool refused = refused_;
    refused_ = false;
    return refused;
}

PointGrid::PointGrid(PointTableModel& model, PointGridHooks hooks, QWidget* parent)
    : QTableView(parent), model_(model), hooks_(std::move(hooks)) {
    setObjectName(QStringLiteral("StringGrid1"));
    setModel(&model_);
    guard_ = new CurrentCellGuard(
        &model_,
        [this](const QModelIndex& target) {
            return !hooks_.select_cell ||
                   hooks_.select_cell(PointTableModel::GridRow(target.row()), target.column());
        },
        this);
    QItemSelectionModel* replaced = selectionModel();
    setSelectionModel(guard_);
    delete replaced;

    setItemDelegate(new CellDelegate(hooks_.editor, this));
    setEditTriggers(QAbstractItemView::NoEditTriggers); // the editor is opened by the grid itself
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setFont(SongFont(15));
    setWordWrap(false);
    setCornerButtonEnabled(false);

    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(kRowHeight);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    horizontalHeader()->setFont(SongFont(15));
    horizontalHeader()->setFixedHeight(kRowHeight);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (int column = 0; column < pointbook::kColumnCount; ++column)
        setColumnWidth(column, pointbook::kColumns[static_cast<std::size_t>(column)].width);
}

void PointGrid::FollowCursor(int grid_row, int column) {
    const QModelIndex target = model_.index(PointTableModel::ModelRow(grid_row), column);
    if (!target.isValid())
        return;
    guard_->FollowCurrent(target);
    scrollTo(target);
}

CellEditor* PointGrid::Editor() const {
    if (!editor_index_.isValid())
        return nullptr;
    return static_cast<CellEditor*>(indexWidget(editor_index_));
}

bool PointGrid::HasFocusInside() const {
    const CellEditor* editor = Editor();
    return hasFocus() || (editor && editor->hasFocus());
}

void PointGrid::ReopenEditor() {
    const bool take_focus = HasFocusInside();
    // Hiding a focused editor would pass the focus along the tab chain, which the view turns
    // into a Tab key and a move to the next cell: the grid holds the focus meanwhile.
    reopening_ = true;
    if (CellEditor* old_editor = Editor(); old_editor && old_editor->hasFocus())
        setFocus();
    if (editor_index_.isValid())
        closePersistentEditor(editor_index_);
    editor_index_ = currentIndex();
    if (editor_index_.isValid() && isVisible()) {
        openPersistentEditor(editor_index_);
        if (CellEditor* editor = Editor(); editor && take_focus)
            editor->setFocus();
    }
    reopening_ = false;
}

void PointGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    ReopenEditor();
}

void PointGrid::keyPressEvent(QKeyEvent* event) {
    if (hooks_.editor.key_down && hooks_.editor.key_down(*event)) {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void PointGrid::mousePressEvent(QMouseEvent* event) {
    QTableView::mousePressEvent(event);
    // A refused move leaves the selection on the cell that keeps the cursor.
    if (guard_->TakeRefusal())
        guard_->select(currentIndex(), QItemSelectionModel::ClearAndSelect);
}

void PointGrid::focusInEvent(QFocusEvent* event) {
    QTableView::focusInEvent(event);
    if (reopening_)
        return;
    if (!Editor())
        ReopenEditor();
    if (CellEditor* editor = Editor())
        editor->setFocus();
}

void PointGrid::showEvent(QShowEvent* event) {
    QTableView::showEvent(event);
    if (!Editor())
        ReopenEditor();
}

} // namespace app
