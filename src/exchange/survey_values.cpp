// Coordinates and names of other instruments' files, made to fit the point line.
#include "exchange/survey_values.h"

#include "common/number.h"
#include "common/text.h"
#include "pointbook/delimited_layout.h"
#include "pointbook/point_line.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <numbers>

namespace exchange {
namespace {

using pointbook::kHighestCoordinate;
using pointbook::kLowestCoordinate;

// Trailing zeros are dropped only down to millimetres: "12.500" stays as surveyors write it.
constexpr std::size_t kKeptDecimals = 3;
constexpr int kFeetDecimals = 4;

// A decimal number held as its digits, so metre values keep every digit they were given.
struct Decimal {
    bool negative = false;
    std::string integer;
    std::string fraction;
};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::optional<Decimal> ParseDecimal(std::string_view text) {
    Decimal decimal;
    std::size_t position = 0;
    if (position < text.size() && (text[position] == '+' || text[position] == '-'))
        decimal.negative = text[position++] == '-';
    while (position < text.size() && IsDigit(text[position]))
        decimal.integer += text[position++];
    if (position < text.size() && text[position] == '.') {
        ++position;
        while (position < text.size() && IsDigit(text[position]))
            decimal.fraction += text[position++];
    }
    if (position != text.size() || (decimal.integer.empty() && decimal.fraction.empty()))
        return std::nullopt;
    return decimal;
}

// Moves the point `places` to the left: "12345" with 3 places is 12.345.
void ShiftPointLeft(Decimal& decimal, std::size_t places) {
    if (decimal.integer.size() < places)
        decimal.integer.insert(0, places - decimal.integer.size(), '0');
    decimal.fraction.insert(0, decimal.integer.substr(decimal.integer.size() - places));
    decimal.integer.resize(decimal.integer.size() - places);
}

void Normalise(Decimal& decimal) {
    const std::size_t first = decimal.integer.find_first_not_of('0');
    decimal.integer = first == std::string::npos ? "0" : decimal.integer.substr(first);
    while (decimal.fraction.size() > kKeptDecimals && decimal.fraction.back() == '0')
        decimal.fraction.pop_back();
    const bool zero =
        decimal.integer == "0" && decimal.fraction.find_first_not_of('0') == std::string::npos;
    if (zero)
        decimal.negative = false;
}

std::string ToText(const Decimal& decimal) {
    std::string text = decimal.negative ? "-" : "";
    text += decimal.integer;
    if (!decimal.fraction.empty())
        text += '.' + decimal.fraction;
    return text;
}

// Rounds half away from zero to `decimals` places of fraction.
void RoundFraction(Decimal& decimal, std::size_t decimals) {
    if (decimal.fraction.size() <= decimals)
        return;
    const bool up = decimal.fraction[decimals] >= '5';
    std::string digits = decimal.integer + decimal.fraction.substr(0, decimals);
    if (up)
        common::IncrementDigits(digits);
    decimal.fraction = digits.substr(digits.size() - decimals);
    decimal.integer = digits.substr(0, digits.size() - decimals);
    Normalise(decimal);
}

std::string FitLineWidth(Decimal decimal, std::size_t line, ReadNotes& notes) {
    std::string text = ToText(decimal);
    if (text.size() <= pointbook::kCoordinateLimit)
        return text;
    // Trailing zeros go first: the value stays.
    while (text.size() > pointbook::kCoordinateLimit && !decimal.fraction.empty() &&
           decimal.fraction.back() == '0') {
        decimal.fraction.pop_back();
        text = ToText(decimal);
    }
    if (text.size() <= pointbook::kCoordinateLimit)
        return text;
    notes.Add(NoticeKind::nkRounded, line);
    while (text.size() > pointbook::kCoordinateLimit && !decimal.fraction.empty()) {
        const std::size_t whole = (decimal.negative ? 1 : 0) + decimal.integer.size() + 1;
        const std::size_t room =
            pointbook::kCoordinateLimit > whole ? pointbook::kCoordinateLimit - whole : 0;
        RoundFraction(decimal, std::min(room, decimal.fraction.size() - 1));
        text = ToText(decimal);
    }
    return text;
}

Decimal MetresOf(double metres) {
    char text[64];
    const auto written =
        std::to_chars(text, text + sizeof text, metres, std::chars_format::fixed, kFeetDecimals);
    return *ParseDecimal(std::string_view(text, static_cast<std::size_t>(written.ptr - text)));
}

} // namespace

std::optional<std::string> RoundToLineWidth(std::string_view text) {
    std::optional<Decimal> decimal = ParseDecimal(text);
    if (!decimal)
        return std::nullopt;
    ReadNotes ignored;
    const std::string fitted = FitLineWidth(*decimal, 0, ignored);
    if (fitted.size() > pointbook::kCoordinateLimit)
        return std::nullopt;
    return fitted;
}

namespace {

// A computed metre value as the decimal text MakeSurveyCoordinate takes, to the millimetre.
std::string MillimetreText(double metres) {
    std::string text;
    common::AppendFixed(text, metres, 3);
    return text;
}

} // namespace

std::optional<double> FieldNumber(std::string_view text) {
    const common::ParsedNumber number = common::ParseNumberPrefix(text);
    if (text.empty() || number.length != text.size() || !std::isfinite(number.value))
        return std::nullopt;
    return number.value;
}

std::optional<double> RadiansOfDms(double angle) {
    const double whole = std::fabs(angle);
    const double degrees = std::floor(whole);
    const double minutes = std::floor((whole - degrees) * 100.0 + 1e-9);
    const double seconds = std::max(0.0, ((whole - degrees) * 100.0 - minutes) * 100.0);
    if (minutes >= 60.0 || seconds >= 60.0)
        return std::nullopt;
    const double value = degrees + minutes / 60.0 + seconds / 3600.0;
    return (angle < 0 ? -value : value) * std::numbers::pi / 180.0;
}

std::optional<std::string> MakeReducedPointLine(std::string_view name, std::string_view code,
                                                const PolarStation& station,
                                                const PolarObservation& observation,
                                                std::size_t line, ReadNotes& notes) {
    const double horizontal = observation.slope_distance * std::sin(observation.zenith);
    const std::string n =
        MillimetreText(station.northing + horizontal * std::cos(observation.azimuth));
    const std::string e =
        MillimetreText(station.easting + horizontal * std::sin(observation.azimuth));
    const std::string z =
        station.height ? MillimetreText(*station.height +
                                        observation.slope_distance * std::cos(observation.zenith) -
                                        observation.target_height)
                       : std::string();
    std::optional<std::string> point =
        MakeSurveyPointLine({name, code, n, e, z}, LengthUnit::luMetre, line, notes);
    if (point)
        notes.Add(NoticeKind::nkComputed, line);
    return point;
}

double MetresPerUnit(LengthUnit unit) {
    switch (unit) {
    case LengthUnit::luMetre:
        return 1.0;
    case LengthUnit::luInternationalFoot:
        return 0.3048;
    case LengthUnit::luUsSurveyFoot:
        return 1200.0 / 3937.0;
    }
    return 1.0;
}

std::optional<std::string> MakeSurveyCoordinate(std::string_view text, LengthUnit unit,
                                                std::size_t line, ReadNotes& notes,
                                                int implied_decimals, CoordinateAxis axis) {
    std::optional<Decimal> decimal = ParseDecimal(text);
    if (!decimal) {
        notes.Add(NoticeKind::nkMalformed, line);
        return std::nullopt;
    }
    if (implied_decimals > 0)
        ShiftPointLeft(*decimal, static_cast<std::size_t>(implied_decimals));
    const double value = common::ParseNumber(ToText(*decimal)) * MetresPerUnit(unit);
    const bool zoned_easting = axis == CoordinateAxis::caEasting && pointbook::EastingZone(value);
    if (!(value >= kLowestCoordinate && value <= kHighestCoordinate) && !zoned_easting) {
        notes.Add(NoticeKind::nkOutOfRange, line);
        return "0";
    }
    // Feet become metres only once the value is known to be in range, so its text is short.
    if (unit != LengthUnit::luMetre)
        decimal = MetresOf(value);
    Normalise(*decimal);
    return FitLineWidth(*decimal, line, notes);
}

std::string MakeSurveyName(std::string_view text, std::size_t line, ReadNotes& notes) {
    text = common::Trim(text);
    const std::string_view cut = common::CutCharacters(text, pointbook::kNameLimit);
    if (cut.size() < text.size())
        notes.Add(NoticeKind::nkFieldCut, line);
    // A cut may end in blanks that the point line's reader would drop.
    return std::string(common::Trim(cut));
}

std::optional<std::string> MakeSurveyPointLine(const SurveyPoint& point, LengthUnit unit,
                                               std::size_t line, ReadNotes& notes) {
    const std::optional<std::string> n = MakeSurveyCoordinate(point.north, unit, line, notes);
    const std::optional<std::string> e =
        MakeSurveyCoordinate(point.east, unit, line, notes, 0, CoordinateAxis::caEasting);
    const std::optional<std::string> z =
        point.elevation.empty() ? std::string()
                                : MakeSurveyCoordinate(point.elevation, unit, line, notes);
    if (!n || !e || !z)
        return std::nullopt;
    return pointbook::MakePointLine(MakeSurveyName(point.name, line, notes),
                                    MakeSurveyName(point.code, line, notes), *n, *e, *z);
}

void DeclaredUnit::Declare(std::optional<LengthUnit> unit) {
    state_ = unit ? State::dsKnown : State::dsUnknown;
    if (unit)
        unit_ = *unit;
}

bool DeclaredUnit::Readable(std::size_t line, ReadNotes& notes) const {
    if (state_ != State::dsUnknown)
        return true;
    notes.Add(NoticeKind::nkBadUnit, line);
    return false;
}

LengthUnit DeclaredUnit::Take(std::size_t line, ReadNotes& notes) {
    if (state_ == State::dsUndeclared && !assumption_noted_) {
        notes.Add(NoticeKind::nkUnitsAssumed, line);
        assumption_noted_ = true;
    }
    return unit_;
}

namespace {

std::uint64_t Hash(std::string_view text) {
    return std::hash<std::string_view>{}(text);
}

std::uint64_t NameOf(std::string_view point_line) {
    return Hash(pointbook::GetPointName(point_line));
}

std::uint64_t CoordinatesOf(std::string_view point_line) {
    return Hash(pointbook::GetPointN(point_line) + ',' + pointbook::GetPointE(point_line) + ',' +
                pointbook::GetPointZ(point_line));
}

} // namespace

void SeenPoints::Remember(const std::string& point_line) {
    const std::uint64_t name = NameOf(point_line);
    const auto [entry, added] = coordinates_.try_emplace(name, CoordinatesOf(point_line));
    if (!added)
        return; // the first point of a name is the one a station is checked against
    order_.push_back(name);
    if (order_.size() > kSeenPointsKept) {
        coordinates_.erase(order_.front());
        order_.pop_front();
        forgot_ = true;
    }
}

bool SeenPoints::IsNewStation(const std::string& point_line, std::size_t line,
                              ReadNotes& notes) const {
    const auto seen = coordinates_.find(NameOf(point_line));
    if (seen == coordinates_.end()) {
        if (forgot_)
            notes.Add(NoticeKind::nkStationUnchecked, line);
        return true;
    }
    if (seen->second != CoordinatesOf(point_line))
        notes.Add(NoticeKind::nkStationConflict, line);
    return false;
}

std::optional<std::string> MakeSeenPointLine(const SurveyPoint& point, LengthUnit unit,
                                             bool station, std::size_t line, ReadNotes& notes,
                                             SeenPoints& seen) {
    ReadNotes made;
    std::optional<std::string> point_line = MakeSurveyPointLine(point, unit, line, made);
    if (point_line && station && !seen.IsNewStation(*point_line, line, notes))
        return std::nullopt;
    notes.Merge(made);
    if (point_line)
        seen.Remember(*point_line);
    return point_line;
}

} // namespace exchange
