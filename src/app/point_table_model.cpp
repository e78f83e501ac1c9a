// The point table as a Qt table model.
#include "app/point_table_model.h"

#include "app/content_text.h"
#include "desk/point_book.h"

namespace app {

PointTableModel::PointTableModel(desk::PointBook& book, QObject* parent)
    : QAbstractTableModel(parent), book_(book) {}

int PointTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : book_.table.RowCount() - 1;
}

int PointTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : pointbook::kColumnCount;
}

QVariant PointTableModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    return DecodeContent(book_.table.Cell(GridRow(index.row()), index.column()));
}

bool PointTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return false;
    // The point book reports the change back through BookRowsChanged.
    book_.table.SetCell(GridRow(index.row()), index.column(), EncodeContent(value.toString()));
    return true;
}

QVariant PointTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= pointbook::kColumnCount)
            return {};
        return QString::fromUtf8(pointbook::kColumns[static_cast<std::size_t>(section)].header);
    }
    return GridRow(section);
}

Qt::ItemFlags PointTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

void PointTableModel::BookRowsChanged(int first_grid_row, int last_grid_row) {
    const int last_model_row = rowCount() - 1;
    const int first = std::max(0, ModelRow(first_grid_row));
    const int last = std::min(last_model_row, ModelRow(last_grid_row));
    if (first > last)
        return;
    emit dataChanged(index(first, 0), index(last, pointbook::kColumnCount - 1),
                     {Qt::DisplayRole, Qt::EditRole});
}

void PointTableModel::BookRowCountChanging(int old_count, int new_count) {
    // Counts include the header row; the model holds one row less.
    if (new_count > old_count) {
        change_ = Change::chInserting;
        beginInsertRows(QModelIndex(), old_count - 1, new_count - 2);
    } else if (new_count < old_count) {
        change_ = Change::chRemoving;
        beginRemoveRows(QModelIndex(), new_count - 1, old_count - 2);
    }
}

void PointTableModel::BookRowCountChanged(int, int) {
    if (change_ == Change::chInserting)
        endInsertRows();
    else if (change_ == Change::chRemoving)
        endRemoveRows();
    change_ = Change::chNone;
}

} // namespace app
