// Records the transfer window tests have the simulated instrument serve: coordinate records of
// point lines and one measurement record whose text is known.
#pragma once

#include "link/instrument_simulator.h"

#include <string>
#include <vector>

namespace testing_support {

// Angles and slope distance as the instrument writes them (a type 4 body of 47 text bytes).
inline const std::string kDistanceText = "P12     TREE      12.345 90.1020123.4530  1.500";
// The line it becomes after the separator line.
inline const std::string kDistanceLine =
    "Pt.:P12 Tgt.h:1.500m HAR:123.4530 ZA:90.1020 Sdist:12.345m Code:TREE";

inline instrument_link::ServedRecord Coordinates(const std::string& point_line) {
    return *instrument_link::MakeCoordinateRecord(point_line);
}

inline instrument_link::ServedRecord DistanceMeasurement() {
    return instrument_link::MakeRawRecord(
        4, std::vector<std::uint8_t>(kDistanceText.begin(), kDistanceText.end()));
}

} // namespace testing_support
