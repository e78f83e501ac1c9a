// The RW5 record reader: record kinds and the unit codes of the mode record as tables.
#include "exchange/rw5_reader.h"

#include "common/text.h"

#include <array>

namespace exchange {
namespace {

// Records of measurements whose points the reader does not compute.
constexpr std::array<std::string_view, 8> kObservationRecords = {"SS", "TR", "BD", "BR",
                                                                 "FD", "FR", "BK", "GPS"};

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

bool IsObservation(std::string_view type) {
    for (std::string_view observation : kObservationRecords)
        if (type == observation)
            return true;
    return false;
}

} // namespace

std::optional<std::string> Rw5Reader::Read(std::string_view record, std::size_t line,
                                           ReadNotes& notes) {
    const std::string_view type = common::Trim(record.substr(0, record.find(',')));
    if (type.starts_with("--"))
        return std::nullopt;
    if (type == "MO") {
        const std::string_view code = Tagged(record, "UN").value_or("");
        unit_state_ = UnitState::usUnknown;
        for (const Rw5Unit& entry : kDistanceUnits)
            if (code.size() == 1 && code[0] == entry.code) {
                unit_state_ = UnitState::usKnown;
                unit_ = entry.unit;
            }
        return std::nullopt;
    }
    if (IsObservation(type)) {
        notes.Add(NoticeKind::nkWithoutCoordinates, line);
        return std::nullopt;
    }
    const bool station = type == "OC";
    if (type != "SP" && !station)
        return std::nullopt;

    if (unit_state_ == UnitState::usUnknown) {
        notes.Add(NoticeKind::nkBadUnit, line);
        return std::nullopt;
    }
    const std::string_view name = Tagged(record, station ? "OP" : "PN").value_or("");
    const std::optional<std::string_view> north = Tagged(record, "N ");
    const std::optional<std::string_view> east = Tagged(record, "E ");
    const std::string_view elevation = Tagged(record, "EL").value_or("");
    if (name.empty() || !north || !east || north->empty() || east->empty()) {
        notes.Add(NoticeKind::nkMalformed, line);
        return std::nullopt;
    }
    if (station && names_.count(std::string(name)))
        return std::nullopt;
    if (unit_state_ == UnitState::usUndeclared && !assumption_noted_) {
        notes.Add(NoticeKind::nkUnitsAssumed, line);
        assumption_noted_ = true;
    }
    const SurveyPoint point{name, Tagged(record, "--").value_or(""), *north, *east, elevation};
    std::optional<std::string> point_line = MakeSurveyPointLine(point, unit_, line, notes);
    if (point_line)
        names_.emplace(name);
    return point_line;
}

} // namespace exchange
