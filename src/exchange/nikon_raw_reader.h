// Records of Nikon RAW files (version 2.00) as point lines: the coordinate records (uploaded,
// manually input, calculated and resection points), in the distance unit and coordinate order
// that the file's comment records declare ("Dist Units:", "Coord Order:").
#pragma once

#include "exchange/survey_values.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace exchange {

class NikonRawReader {
public:
    // The point line of one record, or nothing. Observation records (SS, CP, F1, F2, SO) are
    // noted as measurements without coordinates, a coordinate record without its northing or
    // easting as malformed; station records, comments and records the instrument marked
    // deleted ("*") give nothing; a record of any other kind is noted as unknown.
    std::optional<std::string> Read(std::string_view record, std::size_t line, ReadNotes& notes);

private:
    void ReadComment(std::string_view comment);

    DeclaredUnit unit_;
    bool east_first_ = false;
};

} // namespace exchange
