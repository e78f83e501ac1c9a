// The RW5 record reader: record kinds and the unit codes of the mode record as tables.
#include "exchange/rw5_reader.h"

#include "common/text.h"

#include <algorithm>
#include <array>

namespace exchange {
namespace {

// Records of measurements whose points the reader does not compute.
constexpr std::array<std::string_view, 8> kObservationRecords = {"SS", "TR", "BD", "BR",
                                                                 "FD", "FR", "BK", "GPS"};
// Records that hold no point and lose none: the job, the line of sight, a note.
constexpr std::array<std::string_view, 3> kRecordsWithoutPoints = {"JB", "LS", "NO"};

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

} // namespace

std::optional<std::string> Rw5Reader::Read(std::string_view record, std::size_t line,
                                           ReadNotes& notes) {
    const std::string_view type = common::Trim(record.substr(0, record.find(',')));
    if (type.starts_with("--"))
        return std::nullopt;
    if (type == "MO") {
        unit_.Declare(UnitOfCode(Tagged(record, "UN").value_or("")));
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
    const SurveyPoint point{name, Tagged(record, "--").value_or(""), *north, *east, elevation};
    return MakeSeenPointLine(point, unit, station, line, notes, seen_);
}

} // namespace exchange
