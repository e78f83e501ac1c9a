// Field values of other instruments' files turned into point line fields: lengths in metres
// as decimal text that fits the point line, names and codes cut to the line's 8 bytes, and a
// tally of every value that had to be changed or passed over, so nothing changes silently.
#pragma once

#include "pointbook/read_notices.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace exchange {

// The length unit a file declares for its coordinates.
enum class LengthUnit { luMetre, luInternationalFoot, luUsSurveyFoot };

// What a reader changed or passed over: the tally the line readers keep too.
using ReadNotes = pointbook::NoticeTally;
using pointbook::kNoticeKinds;
using pointbook::NoticeKind;

// What the numbers of a file's notes count: its lines, or the features (entities) of a drawing
// or GIS file.
enum class NoteNumbering { nnLines, nnFeatures };

enum class CoordinateAxis { caNorthOrHeight, caEasting };

// A coordinate in metres as point line text. `text` is a decimal number (sign, digits, an
// optional point and fraction; nothing else); `implied_decimals` moves its point left, for
// files that store 12.345 m as 12345. Metre values keep their digits, losing only trailing
// zeros past the third decimal; feet are converted and written with four decimals. A value
// outside -1000000..10000000 becomes "0", unless it is an easting with its zone number
// (pointbook::EastingZone), which the line holds as it is; one longer than 11 characters is
// rounded, each noted. Nothing (and a Malformed note) when `text` is no decimal number.
std::optional<std::string>
MakeSurveyCoordinate(std::string_view text, LengthUnit unit, std::size_t line, ReadNotes& notes,
                     int implied_decimals = 0,
                     CoordinateAxis axis = CoordinateAxis::caNorthOrHeight);

// The texts of one point as a file gives them: coordinates as decimal texts in the file's unit.
struct SurveyPoint {
    std::string_view name, code, north, east, elevation;
};

// The point line of `point`, its coordinates made with MakeSurveyCoordinate (an empty elevation
// stays empty) and its name and code with MakeSurveyName; nothing when a coordinate is no
// decimal number.
std::optional<std::string> MakeSurveyPointLine(const SurveyPoint& point, LengthUnit unit,
                                               std::size_t line, ReadNotes& notes);

// A name or code trimmed and cut to the point line's 8 bytes without splitting a double-byte
// character (and trimmed again); a cut is noted.
std::string MakeSurveyName(std::string_view text, std::size_t line, ReadNotes& notes);

// A decimal number's text rounded (half away from zero) to the fewest places it must lose to
// fit the point line's 11 characters; nothing for a text that is no plain decimal number or
// whose whole part alone is too long.
std::optional<std::string> RoundToLineWidth(std::string_view text);

// A length unit's factor to metres.
double MetresPerUnit(LengthUnit unit);

// The length unit a file declares in a record of its own (RW5's mode record, Nikon's unit
// comment): none yet (metres assumed, said once), a known one, or one no reader knows (the
// points after it are skipped, each noted).
class DeclaredUnit {
public:
    // `unit` is nothing for a unit no reader knows.
    void Declare(std::optional<LengthUnit> unit);
    // Whether a point record can be read; false, with a BadUnit note, after an unknown unit.
    bool Readable(std::size_t line, ReadNotes& notes) const;
    // The unit a well-formed point record at `line` is read in; the first one read without a
    // declaration notes that metres are assumed.
    LengthUnit Take(std::size_t line, ReadNotes& notes);

private:
    enum class State { dsUndeclared, dsKnown, dsUnknown };
    State state_ = State::dsUndeclared;
    LengthUnit unit_ = LengthUnit::luMetre;
    bool assumption_noted_ = false;
};

// A station set up over its point, in metres; its height has the instrument height added and
// is none when the station's point has no height (the points reduced from it then have none).
struct PolarStation {
    double easting = 0, northing = 0;
    std::optional<double> height;
};

// One observation from a station: the azimuth (clockwise from grid north) and the zenith angle
// in radians, the slope distance and the target height in metres.
struct PolarObservation {
    double azimuth = 0, zenith = 0, slope_distance = 0, target_height = 0;
};

// The value of a field that is a whole decimal number (as common::ParseNumber reads it, and
// nothing else); nothing for any other text.
std::optional<double> FieldNumber(std::string_view text);

// An angle written DDD.MMSS (degrees, two digits of minutes, then seconds and their fraction)
// in radians; nothing when its minutes or seconds reach 60.
std::optional<double> RadiansOfDms(double angle);

// The point line of the point `observation` reaches from `station`, named `name` and coded
// `code`: its coordinates computed in double precision and kept to the millimetre, noted as
// computed (a note --strict lets pass: the computed point is what the file asks for). Nothing
// when a coordinate cannot be held (as MakeSurveyPointLine).
std::optional<std::string> MakeReducedPointLine(std::string_view name, std::string_view code,
                                                const PolarStation& station,
                                                const PolarObservation& observation,
                                                std::size_t line, ReadNotes& notes);

// The points a file gave so far, by name with their coordinates, so that a station record
// repeating one adds nothing and one naming it at other coordinates is noted. Only the latest
// kSeenPointsKept names are remembered (a station repeats a point of its own neighbourhood),
// each as 64-bit hashes of its name and its coordinates, so memory stays small and bounded
// whatever the size of the file.
inline constexpr std::size_t kSeenPointsKept = 1 << 16;
class SeenPoints {
public:
    void Remember(const std::string& point_line);
    // Whether the point line of a station record at `line` is a point of its own: false when
    // it repeats one already read, with a StationConflict note when at other coordinates; a
    // kept station whose name may belong to a point no longer remembered is noted as unchecked.
    bool IsNewStation(const std::string& point_line, std::size_t line, ReadNotes& notes) const;

private:
    std::unordered_map<std::uint64_t, std::uint64_t> coordinates_; // name: N, E and Z as read
    std::deque<std::uint64_t> order_;                              // names, the oldest first
    bool forgot_ = false;
};

// The point line of a point or a station record, remembered in `seen`; nothing for a station
// that repeats a point already read (see SeenPoints::IsNewStation) or a coordinate that is no
// decimal number. What making the line changed is noted only for a line that is kept.
std::optional<std::string> MakeSeenPointLine(const SurveyPoint& point, LengthUnit unit,
                                             bool station, std::size_t line, ReadNotes& notes,
                                             SeenPoints& seen);

} // namespace exchange
