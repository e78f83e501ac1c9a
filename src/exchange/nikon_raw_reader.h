// Records of Nikon RAW files (version 2.00) as point lines: the coordinate records (uploaded,
// manually input, calculated and resection points), in the distance unit and coordinate order
// that the file's comment records declare ("Dist Units:", "Coord Order:"), and the sideshots
// (SS), shots of the first face (F1) and stakeouts (SO) reduced from the station record (ST)
// set up over one of those points, in the declared angle unit ("Angle Units:").
#pragma once

#include "exchange/survey_values.h"

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace exchange {

// Where a record of an observation keeps its values.
struct ObservationLayout;

class NikonRawReader {
public:
    // The point line of one record, or nothing. A sideshot (SS), a shot of the first face (F1)
    // or a stakeout (SO, the point recorded) with its target height, slope distance, horizontal
    // angle and zenith angle (the instrument's vertical angle, zero at the zenith) gives the
    // point it reaches from the last station, oriented by the station's backsight azimuth and
    // backsight angle, noted as computed; one before a station whose point the file gave, or
    // without its distance, a shot of the first face to the station's backsight, and the other
    // observation records (CP, to a point already known, and F2, the second face) are noted as
    // measurements without coordinates, a value that is no number as malformed, an angle in no
    // known unit as such; a coordinate record without its northing or easting as malformed;
    // station records, comments and records the instrument marked deleted ("*") give nothing;
    // a record of any other kind is noted as unknown.
    std::optional<std::string> Read(std::string_view record, std::size_t line, ReadNotes& notes);

    // The angle units of the "Angle Units:" comment; DDDMMSS until one is declared.
    enum class AngleUnit { auDms, auGon, auDegree, auUnknown };

private:
    void ReadComment(std::string_view comment);
    void RememberPoint(std::string_view name, std::string_view north, std::string_view east,
                       std::string_view elevation, LengthUnit unit);
    void SetUpStation(const std::vector<std::string_view>& fields, std::size_t line,
                      ReadNotes& notes);
    std::optional<std::string> ReduceObservation(const std::vector<std::string_view>& fields,
                                                 const ObservationLayout& layout, std::size_t line,
                                                 ReadNotes& notes);
    // The angle in the declared unit in radians; nothing for nothing, or a DDDMMSS angle whose
    // minutes or seconds reach 60.
    std::optional<double> Radians(std::optional<double> angle) const;

    DeclaredUnit unit_;
    bool east_first_ = false;
    AngleUnit angles_ = AngleUnit::auDms;
    // The latest kSeenPointsKept points by name, in metres, for the stations set up over them.
    std::unordered_map<std::string, PolarStation> points_;
    std::deque<std::string> point_order_;
    std::optional<PolarStation> station_; // its height with the instrument height added
    double orientation_ = 0;              // the azimuth of the circle's zero, in radians
    std::string backsight_;               // the station's backsight point
};

} // namespace exchange
