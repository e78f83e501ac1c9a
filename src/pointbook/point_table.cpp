// The point table's storage.
#include "pointbook/point_table.h"

#include "common/text.h"
#include "pointbook/point_line.h"

namespace pointbook {
namespace {
const std::string kEmpty;

// The row rule on trimmed fields: a record row has a name, N and E; an empty Z is written as
// "0.000".
bool MakesRecordRow(const PointFields& fields) {
    return !fields.name.empty() && !fields.n.empty() && !fields.e.empty();
}
constexpr std::string_view kEmptyZ = "0.000";
} // namespace

bool IsRecordRow(const PointRow& row) {
    return !common::Trim(row.cells[0]).empty() && !common::Trim(row.cells[1]).empty() &&
           !common::Trim(row.cells[2]).empty();
}

PointRow LoadRowFromLine(std::string_view line) {
    return {{GetPointName(line), GetPointN(line), GetPointE(line), GetPointZ(line),
             GetPointCode(line)}};
}

bool AppendRecordRowLine(std::string& out, std::string_view line) {
    // The views are trimmed already, as the loaded cells are.
    const PointFields fields = ViewPointFields(line);
    const std::size_t start = out.size();
    out.resize(start + kPointLineWidth);
    const bool record = PutRecordRow(out.data() + start, fields);
    if (!record)
        out.resize(start);
    return record;
}

bool PutRecordRow(char* out, const PointFields& fields) {
    if (!MakesRecordRow(fields))
        return false;
    // The point line cuts names and codes to 8 bytes and coordinates to 11 characters.
    PutPointLine(out, fields.name, fields.code, fields.n, fields.e,
                 fields.z.empty() ? kEmptyZ : fields.z);
    return true;
}

bool ViewRecordRow(PointFields& fields) {
    // The views are trimmed already, as the loaded cells are, and no longer than their fields
    // take: written back and viewed again, they come back as they are.
    if (!MakesRecordRow(fields))
        return false;
    if (fields.z.empty())
        fields.z = kEmptyZ;
    return true;
}

std::optional<std::string> MakeRecordRowLine(const PointRow& row) {
    if (!IsRecordRow(row))
        return std::nullopt;
    const auto& cells = row.cells;
    const std::string& z = cells[static_cast<int>(Column::coZ)];
    return MakePointLine(common::CutCharacters(cells[static_cast<int>(Column::coName)], kNameLimit),
                         common::CutCharacters(cells[static_cast<int>(Column::coCode)], kNameLimit),
                         common::CutBytes(cells[static_cast<int>(Column::coN)], kCoordinateLimit),
                         common::CutBytes(cells[static_cast<int>(Column::coE)], kCoordinateLimit),
                         common::Trim(z).empty() ? std::string_view("0.000")
                                                 : common::CutBytes(z, kCoordinateLimit));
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

void PointTable::SpliceRows(std::size_t first, std::size_t removed, std::vector<PointRow> inserted,
                            int row_count) {
    first = std::min(first, rows_.size());
    removed = std::min(removed, rows_.size() - first);
    const auto at = rows_.begin() + static_cast<std::ptrdiff_t>(first);
    rows_.erase(at, at + static_cast<std::ptrdiff_t>(removed));
    rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(first),
                 std::make_move_iterator(inserted.begin()),
                 std::make_move_iterator(inserted.end()));
    SetRowCount(row_count);
}

int PointTable::CountRecordRows() const {
    const std::size_t last = std::min<std::size_t>(kRecordCapacity, rows_.size());
    int count = 0;
    for (std::size_t i = 0; i < last; ++i)
        count += IsRecordRow(rows_[i]) ? 1 : 0;
    return count;
}

std::vector<std::string> PointTable::RecordRowLines() const {
    const std::size_t last = std::min<std::size_t>(kRecordCapacity, rows_.size());
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < last; ++i) {
        if (std::optional<std::string> line = MakeRecordRowLine(rows_[i]))
            lines.push_back(std::move(*line));
    }
    return lines;
}

} // namespace pointbook
