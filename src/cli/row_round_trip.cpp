// One point line through a table row and back.
#include "cli/row_round_trip.h"

#include "common/text.h"
#include "pointbook/point_line.h"

namespace cli {

std::optional<std::string> RoundTripPointLine(std::string_view line) {
    const std::string name = pointbook::GetPointName(line);
    const std::string n = pointbook::GetPointN(line);
    const std::string e = pointbook::GetPointE(line);
    if (name.empty() || n.empty() || e.empty())
        return std::nullopt;
    std::string z = pointbook::GetPointZ(line);
    if (z.empty())
        z = "0.000";
    const std::string code = pointbook::GetPointCode(line);
    using common::CutBytes;
    return pointbook::MakePointLine(
        CutBytes(name, pointbook::kNameLimit), CutBytes(code, pointbook::kNameLimit),
        CutBytes(n, pointbook::kCoordinateLimit), CutBytes(e, pointbook::kCoordinateLimit),
        CutBytes(z, pointbook::kCoordinateLimit));
}

} // namespace cli
