// Records of RW5 raw files as point lines: comma-separated records whose fields open with a
// two-character tag. Store-point records (SP) and occupy records (OC, the station) give points,
// in the distance and angle units of the mode record (MO); sideshots and foresights (SS, TR, FD,
// FR) give the points reduced from the occupied station, its heights from the line of sight (LS)
// and, for an angle right, its orientation from the backsight (BK).
#pragma once

#include "exchange/survey_values.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace exchange {

class Rw5Reader {
public:
    // The point line of one record, or nothing. A sideshot or foresight with an azimuth (AZ) or
    // an angle right (AR), a zenith angle (ZE) and a slope distance (SD) gives the point it
    // reaches from the last occupied station, noted as computed; one without those values, or
    // before any station (or, with an angle right, before a backsight), and the backsight
    // observations (BD, BR) and GPS records are noted as measurements without coordinates, a
    // value that is no number as malformed, an angle in no known unit as such. A point record
    // without its northing or easting as malformed; an occupied point already read adds nothing
    // (noted when at other coordinates); comments ("--") and the job, line-of-sight and note
    // records give nothing; a record of any other kind is noted as unknown.
    std::optional<std::string> Read(std::string_view record, std::size_t line, ReadNotes& notes);

    // An angle unit of the mode record; the degree's DDD.MMSS until one is declared.
    enum class AngleUnit { auDms, auGon, auUnknown };

private:
    void Occupy(std::string_view record, LengthUnit unit);
    std::optional<std::string> ReduceObservation(std::string_view record, std::size_t line,
                                                 ReadNotes& notes);

    DeclaredUnit unit_;
    AngleUnit angles_ = AngleUnit::auDms;
    std::optional<PolarStation> station_; // the occupied point's, without the heights of sight
    std::optional<double> backsight_;     // its azimuth, in radians
    double instrument_height_ = 0, target_height_ = 0; // of the last line of sight, in metres
    SeenPoints seen_;                                  // so a station repeats no point already read
};

} // namespace exchange
