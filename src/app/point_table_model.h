// The grid's table model: a thin adapter over the point book's point table. Model row k is grid
// row k + 1 (the grid's row 0 is the horizontal header). Cells are shown decoded and written
// back encoded; the point book's change notices become the model's signals.
#pragma once

#include <QAbstractTableModel>

namespace desk {
struct PointBook;
}

namespace app {

class PointTableModel : public QAbstractTableModel {
public:
    PointTableModel(desk::PointBook& book, QObject* parent);

    static int GridRow(int model_row) { return model_row + 1; }
    static int ModelRow(int grid_row) { return grid_row - 1; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The point book's notices, forwarded by the window.
    void BookRowsChanged(int first_grid_row, int last_grid_row);
    void BookRowCountChanging(int old_count, int new_count);
    void BookRowCountChanged(int old_count, int new_count);

private:
    desk::PointBook& book_;
    enum class Change { chNone, chInserting, chRemoving } change_ = Change::chNone;
};

} // namespace app
