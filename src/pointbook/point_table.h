// The point table: the grid's text cells in grid numbering (row 0 is the header, never stored),
// five columns name, N, E, Z, code. Rows are compact structs of five byte strings, so 20001+
// rows cost little. Cells hold content bytes (GB2312), never decoded.
#pragma once

#include "pointbook/point_line.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pointbook {

enum class Column { coName = 0, coN = 1, coE = 2, coZ = 3, coCode = 4 };
inline constexpr int kColumnCount = 5;

// Which typed characters a column takes (see AcceptsTypedCharacter in cell_rules.h).
enum class KeyFilter { kfNameCharacters, kfNumberCharacters };

// A column's header text (UTF-8), width in pixels and key filter, defined once.
struct ColumnInfo {
    const char* header;
    int width;
    KeyFilter keys;
};
inline constexpr std::array<ColumnInfo, kColumnCount> kColumns = {{
    {"  点    号", 96, KeyFilter::kfNameCharacters},
    {"      N", 110, KeyFilter::kfNumberCharacters},
    {"      E", 110, KeyFilter::kfNumberCharacters},
    {"      Z", 110, KeyFilter::kfNumberCharacters},
    {"  特 征 码", 96, KeyFilter::kfNameCharacters},
}};

inline constexpr int kInitialRowCount = 3001; // header plus 3000 data rows
inline constexpr int kRecordCapacity = 15999; // only rows 1..15999 are ever read back

struct PointRow {
    std::array<std::string, kColumnCount> cells;
    bool operator==(const PointRow&) const = default;
};

// A record row: name, N and E all non-empty after trimming bytes <= 32.
bool IsRecordRow(const PointRow& row);

// The row a point line fills when the table is loaded from the lines.
PointRow LoadRowFromLine(std::string_view line);

// The point line a row gives when the table is written back, or nothing when it is no record
// row: names and codes cut to 8 bytes, coordinates to 11 characters, an empty Z as "0.000".
std::optional<std::string> MakeRecordRowLine(const PointRow& row);

// MakeRecordRowLine(LoadRowFromLine(line)) appended to `out`, without building the row: false,
// appending nothing, when the line's row is no record row. A million lines cost no allocation.
bool AppendRecordRowLine(std::string& out, std::string_view line);
// The same line's kPointLineWidth bytes written at `out`, made of fields already trimmed of
// bytes <= 32 as a point line's views are (and so as the loaded cells are); false, writing
// nothing, when they make no record row.
bool PutRecordRow(char* out, const PointFields& fields);

// The fields of the point line AppendRecordRowLine writes of a line, from the line's `fields`
// (as ViewPointFields gives them) and as ViewPointFields reads the written line back, without
// writing it: the views as they are, an empty Z made "0.000"; false when they make no record
// row.
bool ViewRecordRow(PointFields& fields);

class PointTable {
public:
    PointTable();

    // Rows including the header row 0.
    int RowCount() const { return static_cast<int>(rows_.size()) + 1; }
    // Grows or shrinks to `count` rows (header included, at least 2); new rows are empty.
    void SetRowCount(int count);

    // The cell's bytes; row 0 and anything outside the table read as empty.
    const std::string& Cell(int row, int column) const;
    // Ignored outside rows 1..RowCount()-1 and columns 0..4.
    void SetCell(int row, int column, std::string text);
    // Empties every cell of rows 1 to the last.
    void Clear();

    // Row `row` (1-based) as a struct; nullptr outside the table.
    const PointRow* Row(int row) const;
    PointRow* MutableRow(int row);

    // Record rows among rows 1..min(kRecordCapacity, RowCount()-1).
    int CountRecordRows() const;

    // Data rows 1..RowCount()-1 in order, for taking and restoring the table whole.
    const std::vector<PointRow>& Rows() const { return rows_; }
    // Replaces `removed` data rows from index `first` (0 is grid row 1) by `inserted`, then
    // sets the row count to `row_count` (rows added at the end are empty).
    void SpliceRows(std::size_t first, std::size_t removed, std::vector<PointRow> inserted,
                    int row_count);
    // The point lines of those record rows, in row order, as a rewrite of the lines would make
    // them; the table and the lines stay as they are.
    std::vector<std::string> RecordRowLines() const;

private:
    std::vector<PointRow> rows_; // rows_[i] is grid row i + 1
};

} // namespace pointbook
