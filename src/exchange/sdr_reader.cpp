// The SDR record reader: one table of columns per layout.
#include "exchange/sdr_reader.h"

#include "common/text.h"

#include <algorithm>
#include <array>

namespace exchange {
namespace {

// Records that hold no point and lose none: instrument, target height, job, scale, note.
constexpr std::array<std::string_view, 5> kRecordsWithoutPoints = {"01", "03", "10", "12", "13"};

// Where the fields of coordinate and station records stand (0-based columns).
struct SdrColumns {
    std::size_t id_begin, id_width;
    std::size_t value_begin, value_width; // northing, easting, elevation, then height or code
};

constexpr SdrColumns kSdr2xColumns{4, 4, 8, 10};
constexpr SdrColumns kSdr33Columns{4, 16, 20, 16};

// The header's unit digits (0-based columns).
constexpr std::size_t kVersionBegin = 4;
constexpr std::size_t kDistanceUnitColumn = 41;
constexpr std::size_t kCoordinateOrderColumn = 44;

std::string_view Field(std::string_view record, std::size_t begin, std::size_t width) {
    if (begin >= record.size())
        return {};
    return common::Trim(record.substr(begin, width));
}

} // namespace

std::optional<std::string> SdrReader::Read(std::string_view record, std::size_t line,
                                           ReadNotes& notes) {
    const std::string_view type = record.substr(0, 2);
    if (type == "00") {
        ReadHeader(record);
        return std::nullopt;
    }
    if (type == "08" || type == "02")
        return ReadPoint(record, type == "02", line, notes);
    if (type == "09") {
        notes.Add(NoticeKind::nkWithoutCoordinates, line);
        return std::nullopt;
    }
    const bool without_points =
        std::find(kRecordsWithoutPoints.begin(), kRecordsWithoutPoints.end(), type) !=
        kRecordsWithoutPoints.end();
    if (!without_points && !common::Trim(record).empty())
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
    const std::string_view code = value(station ? 4 : 3);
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
