// The RW5 record reader: record kinds and the unit codes of the mode record as tables.
#include "exchange/rw5_reader.h"

#include "common/text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace exchange {
namespace {

// Records of measurements whose points the reader computes from the occupied station.
constexpr std::array<std::string_view, 4> kReducedRecords = {"SS", "TR", "FD", "FR"};
// Records of measurements whose points it does not compute: the backsight's own and GPS.
constexpr std::array<std::string_view, 3> kObservationRecords = {"BD", "BR", "GPS"};
// Records that hold no point and lose none: the job, the line of sight, a note.
constexpr std::array<std::string_view, 2> kRecordsWithoutPoints = {"JB", "NO"};

struct Rw5Unit {
    char code;
    LengthUnit unit;
};
constexpr std::array<Rw5Unit, 3> kDistanceUnits = {{
    {'0', LengthUnit::luInternationalFoot},
    {'1', LengthUnit::luMetre},
    {'2', LengthUnit::luUsSurveyFoot},
}};

// The value of the first field that opens with `tag`; nothing when there is none.
std::optional<std::string_view> Tagged(std::string_view record, std::string_view tag) {
    std::size_t begin = record.find(',');
    while (begin != std::string_view::npos) {
        const std::size_t end = std::min(record.find(',', begin + 1), record.size());
        const std::string_view field = record.substr(begin + 1, end - begin - 1);
        if (field.starts_with(tag))
            return common::Trim(field.substr(tag.size()));
        begin = end < record.size() ? end : std::string_view::npos;
    }
    return std::nullopt;
}

template <std::size_t Size>
bool IsOneOf(std::string_view type, const std::array<std::string_view, Size>& types) {
    return std::find(types.begin(), types.end(), type) != types.end();
}

// The unit of a mode record's code; nothing for a code no RW5 file uses.
std::optional<LengthUnit> UnitOfCode(std::string_view code) {
    for (const Rw5Unit& entry : kDistanceUnits)
        if (code.size() == 1 && code[0] == entry.code)
            return entry.unit;
    return std::nullopt;
}

Rw5Reader::AngleUnit AngleUnitOfCode(std::optional<std::string_view> code) {
    if (!code || *code == "0")
        return Rw5Reader::AngleUnit::auDms;
    return *code == "1" ? Rw5Reader::AngleUnit::auGon : Rw5Reader::AngleUnit::auUnknown;
}

// An angle in radians: DDD.MMSS (nothing when its minutes or seconds reach 60) or gon.
std::optional<double> RadiansOf(double angle, Rw5Reader::AngleUnit unit) {
    if (unit == Rw5Reader::AngleUnit::auGon)
        return angle * std::numbers::pi / 200.0;
    return RadiansOfDms(angle);
}

// The tagged number of a record in metres, or `absent` when the record has no such field;
// nothing (noted as malformed) for a value that is no number.
std::optional<double> MetresOf(std::string_view record, std::string_view tag, LengthUnit unit,
                               double absent, std::size_t line, ReadNotes& notes) {
    const std::optional<std::string_view> text = Tagged(record, tag);
    if (!text || text->empty())
        return absent;
    const std::optional<double> value = FieldNumber(*text);
    if (!value) {
        notes.Add(NoticeKind::nkMalformed, line);
        return std::nullopt;
    }
    return *value * MetresPerUnit(unit);
}

} // namespace

// The station the following observations are reduced from: the occupied point's coordinates
// in metres; none when they are no numbers (the record itself is noted as it is read).
void Rw5Reader::Occupy(std::string_view record, LengthUnit unit) {
    station_.reset();
    backsight_.reset();
    const auto value = [&](std::string_view tag) -> std::optional<double> {
        const std::optional<std::string_view> text = Tagged(record, tag);
        const std::optional<double> number = text ? FieldNumber(*text) : std::nullopt;
        return number ? std::optional<double>(*number * MetresPerUnit(unit)) : std::nullopt;
    };
    const std::optional<double> n = value("N ");
    const std::optional<double> e = value("E ");
    if (n && e)
        station_ = PolarStation{*e, *n, value("EL")};
}

std::optional<std::string> Rw5Reader::ReduceObservation(std::string_view record, std::size_t line,
                                                        ReadNotes& notes) {
    const std::optional<std::string_view> azimuth = Tagged(record, "AZ");
    const std::optional<std::string_view> angle_right = Tagged(record, "AR");
    const std::optional<std::string_view> zenith = Tagged(record, "ZE");
    const std::optional<std::string_view> slope = Tagged(record, "SD");
    const std::string_view name = Tagged(record, "FP").value_or("");
    if (!station_ || (!azimuth && !(angle_right && backsight_)) || !zenith || !slope) {
        notes.Add(NoticeKind::nkWithoutCoordinates, line);
        return std::nullopt;
    }
    if (angles_ == AngleUnit::auUnknown) {
        notes.Add(NoticeKind::nkBadUnit, line);
        return std::nullopt;
    }
    const std::optional<double> number = FieldNumber(azimuth ? *azimuth : *angle_right);
    const std::optional<double> vertical_number = FieldNumber(*zenith);
    const std::optional<double> horizontal = number ? RadiansOf(*number, angles_) : std::nullopt;
    const std::optional<double> vertical =
        vertical_number ? RadiansOf(*vertical_number, angles_) : std::nullopt;
    const std::optional<double> distance = FieldNumber(*slope);
    if (name.empty() || !horizontal || !vertical || !distance) {
        notes.Add(NoticeKind::nkMalformed, line);
        return std::nullopt;
    }
    if (!unit_.Readable(line, notes))
        return std::nullopt;
    const LengthUnit unit = unit_.Take(line, notes);
    PolarStation station = *station_;
    if (station.height)
        *station.height += instrument_height_;
    // Both were checked above; an azimuth needs no backsight.
    const double oriented = horizontal.value_or(0.0) + (azimuth ? 0.0 : backsight_.value_or(0.0));
    const PolarObservation observation{oriented, *vertical, *distance * MetresPerUnit(unit),
                                       target_height_};
    std::optional<std::string> point =
        MakeReducedPointLine(MakeSurveyName(name, line, notes),
                             MakeSurveyName(Tagged(record, "--").value_or(""), line, notes),
                             station, observation, line, notes);
    if (point)
        seen_.Remember(*point);
    return point;
}

std::optional<std::string> Rw5Reader::Read(std::string_view record, std::size_t line,
                                           ReadNotes& notes) {
    const std::string_view type = common::Trim(record.substr(0, record.find(',')));
    if (type.starts_with("--"))
        return std::nullopt;
    if (type == "MO") {
        unit_.Declare(UnitOfCode(Tagged(record, "UN").value_or("")));
        angles_ = AngleUnitOfCode(Tagged(record, "AU"));
        return std::nullopt;
    }
    if (IsOneOf(type, kReducedRecords))
        return ReduceObservation(record, line, notes);
    if (type == "LS") {
        // A height that is no number is noted; the one before it stays.
        const LengthUnit unit = unit_.Take(line, notes);
        instrument_height_ =
            MetresOf(record, "HI", unit, 0.0, line, notes).value_or(instrument_height_);
        target_height_ = MetresOf(record, "HR", unit, 0.0, line, notes).value_or(target_height_);
        return std::nullopt;
    }
    if (type == "BK") {
        const std::optional<std::string_view> azimuth = Tagged(record, "BS");
        const std::optional<double> value = azimuth ? FieldNumber(*azimuth) : std::nullopt;
        backsight_ =
            value && angles_ != AngleUnit::auUnknown ? RadiansOf(*value, angles_) : std::nullopt;
        if (azimuth && !backsight_ && angles_ != AngleUnit::auUnknown)
            notes.Add(NoticeKind::nkMalformed, line);
        return std::nullopt;
    }
    if (IsOneOf(type, kObservationRecords)) {
        notes.Add(NoticeKind::nkWithoutCoordinates, line);
        return std::nullopt;
    }
    const bool station = type == "OC";
    if (type != "SP" && !station) {
        if (!IsOneOf(type, kRecordsWithoutPoints) && !common::Trim(record).empty())
            notes.Add(NoticeKind::nkUnknownRecord, line);
        return std::nullopt;
    }
    if (!unit_.Readable(line, notes))
        return std::nullopt;
    const std::string_view name = Tagged(record, station ? "OP" : "PN").value_or("");
    const std::optional<std::string_view> north = Tagged(record, "N ");
    const std::optional<std::string_view> east = Tagged(record, "E ");
    const std::string_view elevation = Tagged(record, "EL").value_or("");
    if (name.empty() || !north || !east || north->empty() || east->empty()) {
        notes.Add(NoticeKind::nkMalformed, line);
        return std::nullopt;
    }
    const LengthUnit unit = unit_.Take(line, notes);
    if (station)
        Occupy(record, unit);
    const SurveyPoint point{name, Tagged(record, "--").value_or(""), *north, *east, elevation};
    return MakeSeenPointLine(point, unit, station, line, notes, seen_);
}

} // namespace exchange
