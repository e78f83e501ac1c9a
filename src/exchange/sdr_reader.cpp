// The SDR record reader: one table of columns per layout, the header's and the instrument
// record's codes as tables.
#include "exchange/sdr_reader.h"

#include "common/text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace exchange {
namespace {

// Records that hold no point and lose none: instrument, target height, collimation,
// atmosphere, scale, job, direction set, note.
constexpr std::array<std::string_view, 8> kRecordsWithoutPoints = {"01", "03", "04", "05",
                                                                   "06", "10", "12", "13"};
// Observations (by their derivation code) that give the point they reach: the first face, the
// ones the instrument corrected, and those of several distance readings. The second face repeats
// a pointing of the first.
constexpr std::array<std::string_view, 3> kReducedDerivations = {"F1", "MC", "MD"};
// Observations already reduced to azimuth and distances, whose heights the record leaves open.
constexpr std::string_view kReducedObservationRecord = "11";

// Where the fields stand (0-based columns): point ids, then numbers, then a description.
struct SdrColumns {
    std::size_t id_begin, id_width;
    std::size_t value_begin, value_width; // northing, easting, elevation, then height or code
};

constexpr SdrColumns kSdr2xColumns{4, 4, 8, 10};
constexpr SdrColumns kSdr33Columns{4, 16, 20, 16};
constexpr std::size_t kDescriptionWidth = 16;

// The header's unit digits and the instrument record's vertical angle zero (0-based columns).
constexpr std::size_t kVersionBegin = 4;
constexpr std::size_t kAngleUnitColumn = 40;
constexpr std::size_t kDistanceUnitColumn = 41;
constexpr std::size_t kCoordinateOrderColumn = 44;
constexpr std::size_t kVerticalZeroColumn = 50;

// A one-digit code of the header or the instrument record and what it declares.
template <typename Value> struct DigitCode {
    char code;
    Value value;
};
// Mils (4) are left unknown: no source says which circle of mils the files count.
constexpr std::array<DigitCode<SdrReader::AngleUnit>, 2> kAngleUnits = {{
    {'1', SdrReader::AngleUnit::auDegree},
    {'2', SdrReader::AngleUnit::auGon},
}};
constexpr std::array<DigitCode<SdrReader::VerticalZero>, 2> kVerticalZeros = {{
    {'1', SdrReader::VerticalZero::vzZenith},
    {'2', SdrReader::VerticalZero::vzHorizon},
}};

// What the code in `column` of `record` declares; `unknown` for a code the table lacks.
template <typename Value, std::size_t Size>
Value Declared(std::string_view record, std::size_t column,
               const std::array<DigitCode<Value>, Size>& codes, Value unknown) {
    for (const DigitCode<Value>& entry : codes)
        if (column < record.size() && record[column] == entry.code)
            return entry.value;
    return unknown;
}

std::string_view Field(std::string_view record, std::size_t begin, std::size_t width) {
    if (begin >= record.size())
        return {};
    return common::Trim(record.substr(begin, width));
}

template <std::size_t Size>
bool IsOneOf(std::string_view type, const std::array<std::string_view, Size>& types) {
    return std::find(types.begin(), types.end(), type) != types.end();
}

// The fields of a record that names a station and a second point (07 and 09): both ids, then
// the numbers, then the description.
struct PairFields {
    std::string_view from, to;
    std::array<std::string_view, 3> values;
    std::string_view description;
};

PairFields SplitPairRecord(std::string_view record, const SdrColumns& columns) {
    PairFields fields;
    fields.from = Field(record, columns.id_begin, columns.id_width);
    fields.to = Field(record, columns.id_begin + columns.id_width, columns.id_width);
    const std::size_t values_begin = columns.id_begin + 2 * columns.id_width;
    for (std::size_t i = 0; i < fields.values.size(); ++i)
        fields.values[i] =
            Field(record, values_begin + i * columns.value_width, columns.value_width);
    fields.description = Field(record, values_begin + 3 * columns.value_width, kDescriptionWidth);
    return fields;
}

} // namespace

std::optional<std::string> SdrReader::Read(std::string_view record, std::size_t line,
                                           ReadNotes& notes) {
    const std::string_view type = record.substr(0, 2);
    if (type == "00") {
        ReadHeader(record);
        return std::nullopt;
    }
    if (type == "01")
        ReadInstrument(record);
    if (type == "03")
        ReadTargetHeight(record, line, notes);
    if (type == "02") {
        SetUpStation(record, line, notes);
        return ReadPoint(record, true, line, notes);
    }
    if (type == "08")
        return ReadPoint(record, false, line, notes);
    if (type == "07") {
        ReadBacksight(record, line, notes);
        return std::nullopt;
    }
    if (type == "09")
        return ReduceObservation(record, line, notes);
    if (type == kReducedObservationRecord) {
        notes.Add(NoticeKind::nkWithoutCoordinates, line);
        return std::nullopt;
    }
    if (!IsOneOf(type, kRecordsWithoutPoints) && !common::Trim(record).empty())
        notes.Add(NoticeKind::nkUnknownRecord, line);
    return std::nullopt;
}

void SdrReader::ReadHeader(std::string_view record) {
    header_seen_ = true;
    const bool short_layout =
        record.size() > kVersionBegin && record.substr(kVersionBegin).starts_with("SDR2");
    layout_ = short_layout ? Layout::lySdr2x : Layout::lySdr33;
    const char distance = record.size() > kDistanceUnitColumn ? record[kDistanceUnitColumn] : '1';
    const char order =
        record.size() > kCoordinateOrderColumn ? record[kCoordinateOrderColumn] : '1';
    units_known_ = (distance == '1' || distance == '2') && (order == '1' || order == '2');
    unit_ = distance == '2' ? LengthUnit::luInternationalFoot : LengthUnit::luMetre;
    east_first_ = order == '2';
    angles_ = Declared(record, kAngleUnitColumn, kAngleUnits, AngleUnit::auUnknown);
}

void SdrReader::ReadInstrument(std::string_view record) {
    vertical_zero_ = Declared(record, kVerticalZeroColumn, kVerticalZeros, VerticalZero::vzUnknown);
}

std::optional<double> SdrReader::Radians(std::string_view text) const {
    const std::optional<double> angle = FieldNumber(text);
    if (!angle)
        return std::nullopt;
    return *angle * std::numbers::pi / (angles_ == AngleUnit::auGon ? 200.0 : 180.0);
}

bool SdrReader::AngleUnitKnown() const {
    return angles_ == AngleUnit::auDegree || angles_ == AngleUnit::auGon;
}

bool SdrReader::ObservationUnitsKnown() const {
    const bool vertical =
        vertical_zero_ == VerticalZero::vzZenith || vertical_zero_ == VerticalZero::vzHorizon;
    return AngleUnitKnown() && vertical && units_known_;
}

// The station the following observations are reduced from, in metres; none when its
// coordinates are no numbers (the record itself is noted as it is read as a point) or its
// instrument height is none (noted here).
void SdrReader::SetUpStation(std::string_view record, std::size_t line, ReadNotes& notes) {
    station_.reset();
    orientation_.reset();
    backsight_name_.clear();
    backsight_read_ = false;
    const SdrColumns& columns = layout_ == Layout::lySdr2x ? kSdr2xColumns : kSdr33Columns;
    auto value = [&](std::size_t position) {
        return Field(record, columns.value_begin + position * columns.value_width,
                     columns.value_width);
    };
    station_name_ = std::string(Field(record, columns.id_begin, columns.id_width));
    const std::optional<double> first = FieldNumber(value(0)), second = FieldNumber(value(1));
    if (!units_known_ || station_name_.empty() || !first || !second)
        return;
    const std::string_view height_text = value(3);
    const std::optional<double> instrument_height =
        height_text.empty() ? std::optional<double>(0.0) : FieldNumber(height_text);
    if (!instrument_height) {
        notes.Add(NoticeKind::nkMalformed, line);
        return;
    }
    const double metres = MetresPerUnit(unit_);
    const std::optional<double> elevation = FieldNumber(value(2));
    station_ = PolarStation{
        (east_first_ ? *first : *second) * metres, (east_first_ ? *second : *first) * metres,
        elevation ? std::optional<double>((*elevation + *instrument_height) * metres)
                  : std::nullopt};
}

void SdrReader::ReadTargetHeight(std::string_view record, std::size_t line, ReadNotes& notes) {
    const SdrColumns& columns = layout_ == Layout::lySdr2x ? kSdr2xColumns : kSdr33Columns;
    const std::string_view text = Field(record, columns.id_begin, columns.value_width);
    if (text.empty())
        return;
    // A height that is no number is noted; the one before it stays.
    const std::optional<double> height = FieldNumber(text);
    if (!height) {
        notes.Add(NoticeKind::nkMalformed, line);
        return;
    }
    target_height_ = *height * MetresPerUnit(unit_);
}

// The orientation of the station set up: the backsight's azimuth less the circle's reading
// on it. A backsight of another station orients nothing; one in an unknown angle unit leaves
// its station unoriented, and its observations are noted for the unit.
void SdrReader::ReadBacksight(std::string_view record, std::size_t line, ReadNotes& notes) {
    orientation_.reset();
    backsight_name_.clear();
    backsight_read_ = false;
    const PairFields fields =
        SplitPairRecord(record, layout_ == Layout::lySdr2x ? kSdr2xColumns : kSdr33Columns);
    if (!station_ || fields.from != station_name_)
        return;
    backsight_read_ = true;
    backsight_name_ = std::string(fields.to);
    if (!AngleUnitKnown())
        return;
    const std::optional<double> azimuth = Radians(fields.values[0]);
    const std::optional<double> reading = Radians(fields.values[1]);
    if (!azimuth || !reading) {
        notes.Add(NoticeKind::nkMalformed, line);
        backsight_read_ = false;
        return;
    }
    orientation_ = *azimuth - *reading;
}

std::optional<std::string> SdrReader::ReduceObservation(std::string_view record, std::size_t line,
                                                        ReadNotes& notes) {
    const PairFields fields =
        SplitPairRecord(record, layout_ == Layout::lySdr2x ? kSdr2xColumns : kSdr33Columns);
    const std::string_view derivation = record.substr(2, 2);
    const std::string_view distance_text = fields.values[0];
    const bool from_station = station_ && !fields.from.empty() && fields.from == station_name_;
    const bool to_backsight = !backsight_name_.empty() && fields.to == backsight_name_;
    if (!IsOneOf(derivation, kReducedDerivations) || distance_text.empty() || !from_station ||
        !backsight_read_ || to_backsight) {
        notes.Add(NoticeKind::nkWithoutCoordinates, line);
        return std::nullopt;
    }
    if (!ObservationUnitsKnown() || !orientation_) {
        notes.Add(NoticeKind::nkBadUnit, line);
        return std::nullopt;
    }
    const std::optional<double> distance = FieldNumber(distance_text);
    const std::optional<double> vertical = Radians(fields.values[1]);
    const std::optional<double> horizontal = Radians(fields.values[2]);
    if (fields.to.empty() || !distance || !vertical || !horizontal) {
        notes.Add(NoticeKind::nkMalformed, line);
        return std::nullopt;
    }
    const double zenith =
        vertical_zero_ == VerticalZero::vzHorizon ? std::numbers::pi / 2 - *vertical : *vertical;
    const PolarObservation observation{*orientation_ + *horizontal, zenith,
                                       *distance * MetresPerUnit(unit_), target_height_};
    std::optional<std::string> point = MakeReducedPointLine(
        MakeSurveyName(fields.to, line, notes), MakeSurveyName(fields.description, line, notes),
        *station_, observation, line, notes);
    if (point)
        seen_.Remember(*point);
    return point;
}

std::optional<std::string> SdrReader::ReadPoint(std::string_view record, bool station,
                                                std::size_t line, ReadNotes& notes) {
    if (!units_known_) {
        notes.Add(NoticeKind::nkBadUnit, line);
        return std::nullopt;
    }
    const SdrColumns& columns = layout_ == Layout::lySdr2x ? kSdr2xColumns : kSdr33Columns;
    auto value = [&](std::size_t position) {
        return Field(record, columns.value_begin + position * columns.value_width,
                     columns.value_width);
    };
    const std::string_view id = Field(record, columns.id_begin, columns.id_width);
    const std::string_view first = value(0), second = value(1), elevation = value(2);
    // A station record holds the instrument height before its code.
    const std::string_view code = Field(
        record, columns.value_begin + (station ? 4 : 3) * columns.value_width, kDescriptionWidth);
    if (id.empty() || first.empty() || second.empty()) {
        notes.Add(NoticeKind::nkMalformed, line);
        return std::nullopt;
    }
    if (!header_seen_)
        notes.Add(NoticeKind::nkUnitsAssumed, line);
    header_seen_ = true; // assumed once
    const SurveyPoint point{id, code, east_first_ ? second : first, east_first_ ? first : second,
                            elevation};
    return MakeSeenPointLine(point, unit_, station, line, notes, seen_);
}

} // namespace exchange
