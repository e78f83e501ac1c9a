// Properties every point line made from outside input keeps, whichever reader made it: 54
// bytes, names and codes within 8 bytes and coordinates within 11; and, for readers that trim
// every field, its fields read back and written again give the same line.
#pragma once

#include "fuzz_check.h"
#include "pointbook/point_line.h"

#include <string_view>

namespace fuzz_check {

inline void RequirePointLine(std::string_view line) {
    using namespace pointbook;
    Require(line.size() == kPointLineWidth, "a point line is 54 bytes");
    const std::string name = GetPointName(line), code = GetPointCode(line), n = GetPointN(line),
                      e = GetPointE(line), z = GetPointZ(line);
    Require(name.size() <= kNameLimit && code.size() <= kNameLimit, "names and codes fit 8 bytes");
    Require(n.size() <= kCoordinateLimit && e.size() <= kCoordinateLimit &&
                z.size() <= kCoordinateLimit,
            "coordinates fit 11 bytes");
}

inline void RequireRebuildablePointLine(std::string_view line) {
    using namespace pointbook;
    RequirePointLine(line);
    Require(MakePointLine(GetPointName(line), GetPointCode(line), GetPointN(line), GetPointE(line),
                          GetPointZ(line)) == line,
            "a point line read back and made again is the same line");
}

} // namespace fuzz_check
