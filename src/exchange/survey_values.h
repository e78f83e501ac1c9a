// Field values of other instruments' files turned into point line fields: lengths in metres
// as decimal text that fits the point line, names and codes cut to the line's 8 bytes, and a
// tally of every value that had to be changed or passed over, so nothing changes silently.
#pragma once

#include "pointbook/read_notices.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace exchange {

// The length unit a file declares for its coordinates.
enum class LengthUnit { luMetre, luInternationalFoot, luUsSurveyFoot };

// What a reader changed or passed over: the tally the line readers keep too.
using ReadNotes = pointbook::NoticeTally;
using pointbook::kNoticeKinds;
using pointbook::NoticeKind;

// A coordinate in metres as point line text. `text` is a decimal number (sign, digits, an
// optional point and fraction; nothing else); `implied_decimals` moves its point left, for
// files that store 12.345 m as 12345. Metre values keep their digits, losing only trailing
// zeros past the third decimal; feet are converted and written with four decimals. A value
// outside -1000000..10000000 becomes "0" and one longer than 11 characters is rounded, each
// noted. Nothing (and a Malformed note) when `text` is no decimal number.
std::optional<std::string> MakeSurveyCoordinate(std::string_view text, LengthUnit unit,
                                                std::size_t line, ReadNotes& notes,
                                                int implied_decimals = 0);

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

// A length unit's factor to metres.
double MetresPerUnit(LengthUnit unit);

} // namespace exchange
