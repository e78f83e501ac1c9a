// One point line through a table row and back, by the table's own load and save rules.
#include "cli/row_round_trip.h"

#include "pointbook/point_table.h"

namespace cli {

std::optional<std::string> RoundTripPointLine(std::string_view line) {
    return pointbook::MakeRecordRowLine(pointbook::LoadRowFromLine(line));
}

} // namespace cli
