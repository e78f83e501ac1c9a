// The Nikon RAW record reader: record kinds and the declared units as tables.
#include "exchange/nikon_raw_reader.h"

#include "common/text.h"

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace exchange {
namespace {

constexpr std::array<std::string_view, 4> kCoordinateRecords = {"UP", "MP", "CC", "RE"};
// Observations whose points the reader does not compute: a control point's (its point is
// known) and the second face (it repeats a pointing of the first).
constexpr std::array<std::string_view, 2> kObservationRecords = {"CP", "F2"};
// The station record: its point comes in a coordinate record of its own.
constexpr std::string_view kStationRecord = "ST";

struct NikonUnit {
    std::string_view name;
    LengthUnit unit;
};
// Both spellings of US survey feet occur in the files.
constexpr std::array<NikonUnit, 5> kDistanceUnits = {{
    {"Metres", LengthUnit::luMetre},
    {"Meters", LengthUnit::luMetre},
    {"Feet", LengthUnit::luInternationalFoot},
    {"US Feet", LengthUnit::luUsSurveyFoot},
    {"Feet US", LengthUnit::luUsSurveyFoot},
}};

struct NikonAngleUnit {
    std::string_view name;
    NikonRawReader::AngleUnit unit;
};
constexpr std::array<NikonAngleUnit, 3> kAngleUnits = {{
    {"DDDMMSS", NikonRawReader::AngleUnit::auDms},
    {"Gons", NikonRawReader::AngleUnit::auGon},
    {"Degrees", NikonRawReader::AngleUnit::auDegree},
}};

constexpr std::string_view kUnitComment = "Dist Units:";
constexpr std::string_view kAngleComment = "Angle Units:";
constexpr std::string_view kOrderComment = "Coord Order:";

// Fields of a coordinate record: type, point number, point id, three coordinates, code.
constexpr std::size_t kPointField = 1, kIdField = 2, kFirstCoordinate = 3, kCodeField = 6;
// Fields of a station record: type, station point, its id, backsight point, its id, instrument
// height, backsight azimuth, backsight horizontal angle.
constexpr std::size_t kInstrumentHeightField = 5, kBacksightAzimuthField = 6,
                      kBacksightAngleField = 7;
constexpr std::size_t kBacksightField = 3, kBacksightIdField = 4;

template <std::size_t Size>
bool IsOneOf(std::string_view type, const std::array<std::string_view, Size>& types) {
    for (std::string_view entry : types)
        if (type == entry)
            return true;
    return false;
}

std::vector<std::string_view> SplitFields(std::string_view record) {
    std::vector<std::string_view> fields;
    for (std::size_t begin = 0;;) {
        const std::size_t end = record.find(',', begin);
        fields.push_back(common::Trim(record.substr(begin, end - begin)));
        if (end == std::string_view::npos)
            return fields;
        begin = end + 1;
    }
}

std::string_view FieldAt(const std::vector<std::string_view>& fields, std::size_t index) {
    return index < fields.size() ? fields[index] : std::string_view();
}

// A field's number, `absent` for an empty field; nothing (noted as malformed) for any other text.
std::optional<double> OptionalNumber(std::string_view field, double absent, std::size_t line,
                                     ReadNotes& notes) {
    if (field.empty())
        return absent;
    const std::optional<double> value = FieldNumber(field);
    if (!value)
        notes.Add(NoticeKind::nkMalformed, line);
    return value;
}

} // namespace

// Where an observation that gives the point it reaches keeps its values, after its type and
// point: a sideshot (SS: target height, slope distance, horizontal angle, vertical angle, time,
// code), a shot of the first face (F1: the same without the code) and a stakeout (SO: the
// point staked, then as F1).
struct ObservationLayout {
    std::string_view type;
    std::size_t target_height, slope_distance, horizontal_angle, vertical_angle;
    std::optional<std::size_t> code;
};
constexpr std::array<ObservationLayout, 3> kReducedRecords = {{
    {"SS", 2, 3, 4, 5, 7},
    {"F1", 2, 3, 4, 5, std::nullopt},
    {"SO", 3, 4, 5, 6, std::nullopt},
}};

std::optional<double> NikonRawReader::Radians(std::optional<double> angle) const {
    if (!angle)
        return std::nullopt;
    switch (angles_) {
    case AngleUnit::auGon:
        return *angle * std::numbers::pi / 200.0;
    case AngleUnit::auDegree:
        return *angle * std::numbers::pi / 180.0;
    case AngleUnit::auDms:
    case AngleUnit::auUnknown:
        break;
    }
    return RadiansOfDms(*angle);
}

void NikonRawReader::RememberPoint(std::string_view name, std::string_view north,
                                   std::string_view east, std::string_view elevation,
                                   LengthUnit unit) {
    const std::optional<double> n = FieldNumber(north), e = FieldNumber(east);
    if (!n || !e)
        return;
    const std::optional<double> z = FieldNumber(elevation);
    const double metres = MetresPerUnit(unit);
    std::string key(name);
    if (points_.find(key) == points_.end()) {
        point_order_.push_back(key);
        if (point_order_.size() > kSeenPointsKept) {
            points_.erase(point_order_.front());
            point_order_.pop_front();
        }
    }
    points_[key] = PolarStation{*e * metres, *n * metres,
                                z ? std::optional<double>(*z * metres) : std::nullopt};
}

void NikonRawReader::SetUpStation(const std::vector<std::string_view>& fields, std::size_t line,
                                  ReadNotes& notes) {
    station_.reset();
    const std::string_view backsight = FieldAt(fields, kBacksightField);
    backsight_ = std::string(backsight.empty() ? FieldAt(fields, kBacksightIdField) : backsight);
    const auto point = points_.find(std::string(FieldAt(fields, kPointField)));
    const LengthUnit unit = unit_.Take(line, notes);
    const std::optional<double> instrument =
        OptionalNumber(FieldAt(fields, kInstrumentHeightField), 0.0, line, notes);
    const std::optional<double> azimuth =
        Radians(OptionalNumber(FieldAt(fields, kBacksightAzimuthField), 0.0, line, notes));
    const std::optional<double> angle =
        Radians(OptionalNumber(FieldAt(fields, kBacksightAngleField), 0.0, line, notes));
    if (point == points_.end() || !instrument || !azimuth || !angle)
        return;
    station_ = point->second;
    if (station_->height)
        *station_->height += *instrument * MetresPerUnit(unit);
    orientation_ = *azimuth - *angle;
}

std::optional<std::string>
NikonRawReader::ReduceObservation(const std::vector<std::string_view>& fields,
                                  const ObservationLayout& layout, std::size_t line,
                                  ReadNotes& notes) {
    const std::string_view name = FieldAt(fields, kPointField);
    const std::string_view distance_field = FieldAt(fields, layout.slope_distance);
    // A shot of the first face to the backsight orients the station; it adds no point.
    const bool to_backsight = layout.type == "F1" && !backsight_.empty() && name == backsight_;
    if (!station_ || distance_field.empty() || to_backsight) {
        notes.Add(NoticeKind::nkWithoutCoordinates, line);
        return std::nullopt;
    }
    if (angles_ == AngleUnit::auUnknown) {
        notes.Add(NoticeKind::nkBadUnit, line);
        return std::nullopt;
    }
    const std::optional<double> target =
        OptionalNumber(FieldAt(fields, layout.target_height), 0.0, line, notes);
    const std::optional<double> distance = FieldNumber(distance_field);
    const std::optional<double> horizontal =
        Radians(FieldNumber(FieldAt(fields, layout.horizontal_angle)));
    const std::optional<double> zenith =
        Radians(FieldNumber(FieldAt(fields, layout.vertical_angle)));
    if (!target)
        return std::nullopt;
    if (name.empty() || !distance || !horizontal || !zenith) {
        notes.Add(NoticeKind::nkMalformed, line);
        return std::nullopt;
    }
    if (!unit_.Readable(line, notes))
        return std::nullopt;
    const double metres = MetresPerUnit(unit_.Take(line, notes));
    const PolarObservation observation{orientation_ + *horizontal, *zenith, *distance * metres,
                                       *target * metres};
    const std::string_view code = layout.code ? FieldAt(fields, *layout.code) : std::string_view();
    return MakeReducedPointLine(MakeSurveyName(name, line, notes),
                                MakeSurveyName(code, line, notes), *station_, observation, line,
                                notes);
}

void NikonRawReader::ReadComment(std::string_view comment) {
    comment = common::Trim(comment);
    if (comment.starts_with(kUnitComment)) {
        const std::string_view name = common::Trim(comment.substr(kUnitComment.size()));
        std::optional<LengthUnit> unit;
        for (const NikonUnit& entry : kDistanceUnits)
            if (name == entry.name)
                unit = entry.unit;
        unit_.Declare(unit);
    } else if (comment.starts_with(kAngleComment)) {
        const std::string_view name = common::Trim(comment.substr(kAngleComment.size()));
        angles_ = AngleUnit::auUnknown;
        for (const NikonAngleUnit& entry : kAngleUnits)
            if (name == entry.name)
                angles_ = entry.unit;
    } else if (comment.starts_with(kOrderComment)) {
        east_first_ = common::Trim(comment.substr(kOrderComment.size())) == "ENZ";
    }
}

std::optional<std::string> NikonRawReader::Read(std::string_view record, std::size_t line,
                                                ReadNotes& notes) {
    const std::vector<std::string_view> fields = SplitFields(record);
    const std::string_view type = fields.front();
    if (type == "CO") {
        ReadComment(record.substr(std::min(record.find(',') + 1, record.size())));
        return std::nullopt;
    }
    for (const ObservationLayout& layout : kReducedRecords)
        if (type == layout.type)
            return ReduceObservation(fields, layout, line, notes);
    if (type == kStationRecord) {
        SetUpStation(fields, line, notes);
        return std::nullopt;
    }
    if (IsOneOf(type, kObservationRecords)) {
        notes.Add(NoticeKind::nkWithoutCoordinates, line);
        return std::nullopt;
    }
    if (!IsOneOf(type, kCoordinateRecords)) {
        // A record the instrument marked deleted ("*") counts for nothing.
        const bool known = type == kStationRecord || type.starts_with('*') || type.empty();
        if (!known)
            notes.Add(NoticeKind::nkUnknownRecord, line);
        return std::nullopt;
    }
    if (!unit_.Readable(line, notes))
        return std::nullopt;
    const std::string_view number = FieldAt(fields, kPointField);
    const std::string_view name = number.empty() ? FieldAt(fields, kIdField) : number;
    const std::string_view first = FieldAt(fields, kFirstCoordinate);
    const std::string_view second = FieldAt(fields, kFirstCoordinate + 1);
    const std::string_view elevation = FieldAt(fields, kFirstCoordinate + 2);
    if (name.empty() || first.empty() || second.empty()) {
        notes.Add(NoticeKind::nkMalformed, line);
        return std::nullopt;
    }
    const LengthUnit unit = unit_.Take(line, notes);
    const SurveyPoint point{name, FieldAt(fields, kCodeField), east_first_ ? second : first,
                            east_first_ ? first : second, elevation};
    RememberPoint(name, point.north, point.east, elevation, unit);
    return MakeSurveyPointLine(point, unit, line, notes);
}

} // namespace exchange
