// Measurement records as text lines of the text view.
#include "measure/record_text.h"

#include "common/line_file.h"
#include "common/text.h"
#include "measure/measure_labels.h"
#include "records/bcd_field.h"
#include "records/instrument_text.h"
#include "records/record_header.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string_view>

namespace measure {

namespace {

template <int Type>
constexpr std::size_t kBodyLength = records::RecordHeaderTable[Type].body_length;
static_assert(kBodyLength<records::RECORD_RAW> == kRawBodyLength);

// The body of a record type as a fixed array, zero-filled where the span falls short, with the
// zero byte after it that ends a text body.
template <int Type> struct FixedBody {
    std::array<std::uint8_t, kBodyLength<Type> + 1> bytes{};

    explicit FixedBody(std::span<const std::uint8_t> body) {
        std::copy_n(body.begin(), std::min(body.size(), kBodyLength<Type>), bytes.begin());
    }
    std::span<const std::uint8_t> Field(std::size_t offset, std::size_t width) const {
        return std::span<const std::uint8_t>(bytes).subspan(offset, width);
    }
    // A text body: its bytes up to the first zero byte.
    std::string_view Text() const {
        const std::string_view all(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return all.substr(0, all.find('\0'));
    }
};

// The field at 1-based `column`, `width` characters or those that exist, trimmed.
std::string TextField(std::string_view text, std::size_t column, std::size_t width) {
    if (column - 1 >= text.size())
        return {};
    return std::string(common::Trim(text.substr(column - 1, width)));
}

// Lines as the text view shows them: a line end inside an entry starts a new line.
void AppendEntry(std::string_view entry, std::vector<std::string>& lines) {
    for (std::string& line : common::SplitLines(entry))
        lines.push_back(std::move(line));
}

void AppendBlock(std::string_view line, std::vector<std::string>& lines) {
    lines.emplace_back(kSeparatorLine);
    AppendEntry(line, lines);
}

// One field of a text record's line: the literal text before it, then the field cut from the
// body at its 1-based column.
struct TextItem {
    const char* before;
    std::size_t column;
    std::size_t width;
};

// The lines of the text records, item by item: "Pt.:%s Tgt.h:%sm N:%sm ..." with the fields
// in line order, which is not their order in the body.
// clang-format off
constexpr TextItem kCoordMeasureLine[] = {
    {"Pt.:", 1, 8}, {" Tgt.h:", 50, 7}, {"m N:", 17, 11}, {"m E:", 28, 11}, {"m Z:", 39, 11},
    {"m Code:", 9, 8}};
constexpr TextItem kDistMeasureLine[] = {
    {"Pt.:", 1, 8}, {" Tgt.h:", 41, 7}, {"m HAR:", 33, 8}, {" ZA:", 25, 8}, {" Sdist:", 17, 8},
    {"m Code:", 9, 8}};
constexpr TextItem kAngleMeasureLine[] = {
    {"Pt.:", 1, 8}, {" Tgt.h:", 33, 7}, {"m HAR:", 25, 8}, {" ZA:", 17, 8}, {" Code:", 9, 8}};
constexpr TextItem kStationRecordLine[] = {
    {"Pt.:", 1, 8}, {" Ins.h:", 50, 7}, {"m N0:", 17, 11}, {"m E0:", 28, 11}, {"m Z0:", 39, 11},
    {"m Code:", 9, 8}};
// clang-format on

// The separator and the one line of a text record.
template <int Type>
void AppendTextRecord(std::span<const std::uint8_t> body, std::span<const TextItem> items,
                      std::vector<std::string>& lines) {
    const FixedBody<Type> record(body);
    const std::string_view text = record.Text();
    std::string line;
    for (const TextItem& item : items)
        line.append(item.before).append(TextField(text, item.column, item.width));
    AppendBlock(line, lines);
}

std::string Label(const char* label) {
    return std::string("  ") + label + " ";
}

} // namespace

void AddSurveyBlock(std::span<const std::uint8_t> body, std::vector<std::string>& lines) {
    const FixedBody<records::RECORD_SURVEY> record(body);
    const std::string name = records::DecodeInstrumentText(record.Field(0, 8));
    const std::string code = records::DecodeInstrumentText(record.Field(8, 8));
    const std::string horizontal = records::DecodeBcdAngle(record.Field(16, 4));
    const std::string vertical = records::DecodeBcdAngle(record.Field(20, 4));
    const std::string slope = records::DecodeBcdNumber(record.Field(24, 4));
    const std::string north = records::DecodeBcdNumber(record.Field(28, 5));
    const std::string east = records::DecodeBcdNumber(record.Field(33, 5));
    const std::string elevation = records::DecodeBcdNumber(record.Field(38, 5));
    const std::string instrument = records::DecodeBcdNumber(record.Field(43, 3));
    const std::string prism = records::DecodeBcdNumber(record.Field(46, 3));

    lines.emplace_back(kSeparatorLine);
    lines.push_back(Label(kPointNameLabel) + name);
    lines.push_back(Label(kCodeLabel) + code);
    lines.push_back(Label(kHorizontalAngleLabel) + horizontal + " " + kVerticalAngleLabel + " " +
                    vertical + " " + kSlopeDistanceLabel + " " + slope + "m");
    lines.push_back(Label(kStationCoordinatesLabel) + "N: " + north + "m" + "   E" +
                    kFullWidthColon + east + "m" + "   Z" + kFullWidthColon + elevation + "m");
    lines.push_back(Label(kInstrumentHeightLabel) + instrument + "m");
    lines.push_back(Label(kPrismHeightLabel) + prism + "m");
}

void AddCoordMeasure(std::span<const std::uint8_t> body, std::vector<std::string>& lines) {
    AppendTextRecord<records::RECORD_COORD_MEASURE>(body, kCoordMeasureLine, lines);
}

void AddDistMeasure(std::span<const std::uint8_t> body, std::vector<std::string>& lines) {
    AppendTextRecord<records::RECORD_DIST_MEASURE>(body, kDistMeasureLine, lines);
}

void AddAngleMeasure(std::span<const std::uint8_t> body, std::vector<std::string>& lines) {
    AppendTextRecord<records::RECORD_ANGLE_MEASURE>(body, kAngleMeasureLine, lines);
}

void AddStationRecord(std::span<const std::uint8_t> body, std::vector<std::string>& lines) {
    AppendTextRecord<records::RECORD_STATION>(body, kStationRecordLine, lines);
}

namespace {

struct RawEntry {
    RawOutcome outcome = RawOutcome::roUnknownKind;
    std::optional<std::string> text;
};

// The entry for one sub-record; UNIT changes `units`.
RawEntry BuildRawEntry(std::uint8_t kind, RawPayload payload, RawUnits& units) {
    std::optional<std::string> text;
    switch (kind) {
    case RAW_CRD:
        text = CrdText(payload, units);
        break;
    case RAW_DIST:
        text = DistText(payload, units);
        break;
    case RAW_ANG:
        text = AngText(payload, units);
        break;
    case RAW_STN:
        text = StnText(payload, units);
        break;
    case RAW_PT:
        text = PtText(payload, units);
        break;
    case RAW_BKB:
        text = BkbText(payload, units);
        break;
    case RAW_INST:
        text = InstText(payload);
        break;
    case RAW_JOB:
        text = JobText(payload);
        break;
    case RAW_UNIT:
        text = UnitText(payload, units);
        break;
    default:
        return RawEntry{RawOutcome::roUnknownKind, std::nullopt};
    }
    return RawEntry{text ? RawOutcome::roAppended : RawOutcome::roNotBuilt, std::move(text)};
}

} // namespace

RawOutcome AddRawRecord(std::span<const std::uint8_t> body, RawUnits& units,
                        std::vector<std::string>& lines) {
    const FixedBody<records::RECORD_RAW> record(body);
    const RawPayload payload(record.bytes.data() + 1, kRawPayloadLength);
    try {
        // Built aside, with the units committed and the lines appended only once all is done.
        RawUnits next = units;
        const RawEntry entry = BuildRawEntry(record.bytes[0], payload, next);
        if (entry.outcome != RawOutcome::roAppended)
            return entry.outcome;
        std::vector<std::string> entry_lines;
        AppendEntry(*entry.text, entry_lines);
        lines.reserve(lines.size() + entry_lines.size());
        lines.insert(lines.end(), std::make_move_iterator(entry_lines.begin()),
                     std::make_move_iterator(entry_lines.end()));
        units = next;
        return RawOutcome::roAppended;
    } catch (...) {
        // Whatever went wrong, this record adds nothing and the transfer goes on.
        return RawOutcome::roNotBuilt;
    }
}

} // namespace measure
