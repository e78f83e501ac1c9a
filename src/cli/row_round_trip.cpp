// One point line through a table row and back: the row as the table's load fills it, then
// the table's save rule for that row.
#include "cli/row_round_trip.h"

#include "common/text.h"
#include "pointbook/point_line.h"
#include "pointbook/point_table.h"

namespace cli {
namespace {

using pointbook::Column;

const std::string& CellOf(const pointbook::PointRow& row, Column column) {
    return row.cells[static_cast<int>(column)];
}

} // namespace

std::optional<std::string> RoundTripPointLine(std::string_view line) {
    const pointbook::PointRow row{{pointbook::GetPointName(line), pointbook::GetPointN(line),
                                   pointbook::GetPointE(line), pointbook::GetPointZ(line),
                                   pointbook::GetPointCode(line)}};
    if (!pointbook::IsRecordRow(row))
        return std::nullopt;
    const std::string& z = CellOf(row, Column::Z);
    return pointbook::MakePointLine(
        common::CutCharacters(CellOf(row, Column::Name), pointbook::kNameLimit),
        common::CutCharacters(CellOf(row, Column::Code), pointbook::kNameLimit),
        common::CutBytes(CellOf(row, Column::N), pointbook::kCoordinateLimit),
        common::CutBytes(CellOf(row, Column::E), pointbook::kCoordinateLimit),
        common::Trim(z).empty() ? std::string_view("0.000")
                                : common::CutBytes(z, pointbook::kCoordinateLimit));
}

} // namespace cli
