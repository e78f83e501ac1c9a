// The Nikon RAW record reader: record kinds and the declared units as tables.
#include "exchange/nikon_raw_reader.h"

#include "common/text.h"

#include <array>
#include <vector>

namespace exchange {
namespace {

constexpr std::array<std::string_view, 4> kCoordinateRecords = {"UP", "MP", "CC", "RE"};
constexpr std::array<std::string_view, 5> kObservationRecords = {"SS", "CP", "F1", "F2", "SO"};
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

constexpr std::string_view kUnitComment = "Dist Units:";
constexpr std::string_view kOrderComment = "Coord Order:";

// Fields of a coordinate record: type, point number, point id, three coordinates, code.
constexpr std::size_t kPointField = 1, kIdField = 2, kFirstCoordinate = 3, kCodeField = 6;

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

} // namespace

void NikonRawReader::ReadComment(std::string_view comment) {
    comment = common::Trim(comment);
    if (comment.starts_with(kUnitComment)) {
        const std::string_view name = common::Trim(comment.substr(kUnitComment.size()));
        std::optional<LengthUnit> unit;
        for (const NikonUnit& entry : kDistanceUnits)
            if (name == entry.name)
                unit = entry.unit;
        unit_.Declare(unit);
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
    return MakeSurveyPointLine(point, unit, line, notes);
}

} // namespace exchange
