// The way one point line comes back out of the point table: loaded into a row, then written
// back by the table's save rule. `send` applies it to every line of a job (the converter's
// record source applies the same rule, `pointbook::AppendRecordRowLine`, as it reads), so the
// bytes match what the window writes after opening or importing a file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace cli {

// The point line that row makes when the table is written back, or nothing when it is no
// record row (empty name, N or E). An empty Z becomes "0.000"; fields are cut to their widths.
std::optional<std::string> RoundTripPointLine(std::string_view line);

} // namespace cli
