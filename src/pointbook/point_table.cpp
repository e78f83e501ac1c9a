// The point table's storage.
#include "pointbook/point_table.h"

#include "common/text.h"

namespace pointbook {
namespace {
const std::string kEmpty;
}

bool IsRecordRow(const PointRow& row) {
    return !common::Trim(row.cells[0]).empty() && !common::Trim(row.cells[1]).empty() &&
           !common::Trim(row.cells[2]).empty();
}

PointTable::PointTable() : rows_(kInitialRowCount - 1) {}

void PointTable::SetRowCount(int count) {
    rows_.resize(static_cast<std::size_t>(std::max(count, 2) - 1));
}

const PointRow* PointTable::Row(int row) const {
    if (row < 1 || row > static_cast<int>(rows_.size()))
        return nullptr;
    return &rows_[static_cast<std::size_t>(row - 1)];
}

PointRow* PointTable::MutableRow(int row) {
    return const_cast<PointRow*>(static_cast<const PointTable*>(this)->Row(row));
}

const std::string& PointTable::Cell(int row, int column) const {
    const PointRow* cells = Row(row);
    if (!cells || column < 0 || column >= kColumnCount)
        return kEmpty;
    return cells->cells[static_cast<std::size_t>(column)];
}

void PointTable::SetCell(int row, int column, std::string text) {
    PointRow* cells = MutableRow(row);
    if (!cells || column < 0 || column >= kColumnCount)
        return;
    cells->cells[static_cast<std::size_t>(column)] = std::move(text);
}

void PointTable::Clear() {
    for (auto& row : rows_)
        for (auto& cell : row.cells)
            cell.clear();
}

int PointTable::CountRecordRows() const {
    const std::size_t last = std::min<std::size_t>(kRecordCapacity, rows_.size());
    int count = 0;
    for (std::size_t i = 0; i < last; ++i)
        count += IsRecordRow(rows_[i]) ? 1 : 0;
    return count;
}

} // namespace pointbook
