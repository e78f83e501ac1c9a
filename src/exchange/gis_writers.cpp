// The GIS and CAD writers.
#include "exchange/gis_writers.h"

#include "common/atomic_file.h"
#include "common/byte_copy.h"
#include "common/byte_scan.h"
#include "common/messages.h"
#include "common/number.h"
#include "common/text.h"
#include "exchange/point_line_marks.h"
#include "pointbook/point_line.h"
#include "pointbook/point_table.h"
#include "pointbook/read_notices.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace exchange {
namespace {

// The most decimals any writer gives a number.
constexpr int kMostDecimals = 8;

void AppendFixed(std::string& out, double value, int decimals) {
    common::AppendFixed(out, value, std::min(decimals, kMostDecimals));
}

void AppendShortest(std::string& out, double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// A group's code and its line end, the string grown once.
void AppendGroupCode(std::string& out, std::string_view code) {
    const std::size_t start = out.size();
    out.resize(start + code.size() + 2);
    common::PutBytes(common::PutBytes(out.data() + start, code), "\r\n");
}

void AppendGroup(std::string& out, std::string_view code, std::string_view value) {
    const std::size_t start = out.size();
    out.resize(start + code.size() + value.size() + 4);
    char* at = common::PutBytes(out.data() + start, code);
    at = common::PutBytes(at, "\r\n");
    at = common::PutBytes(at, value);
    common::PutBytes(at, "\r\n");
}

void AppendGroup(std::string& out, std::string_view code, double value) {
    AppendGroupCode(out, code);
    AppendFixed(out, value, 3);
    out += "\r\n";
}

void AppendPosition(std::string& out, double e, double n, double z) {
    AppendGroup(out, "10", e);
    AppendGroup(out, "20", n);
    AppendGroup(out, "30", z);
}

// A JSON string of UTF-8 text: quotes, backslashes and control characters escaped.
void AppendJsonString(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            out += escape;
        } else {
            out += c;
        }
    }
    out += '"';
}

// XML text of UTF-8 text; control characters, which XML 1.0 cannot hold, become U+FFFD.
void AppendXmlText(std::string& out, std::string_view text) {
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20)
                out += "\xEF\xBF\xBD";
            else
                out += c;
        }
    }
}

std::string PointLabel(std::string_view point_line) {
    return common::FormatText(common::Tr("point '%s'"),
                              ContentToUtf8(pointbook::GetPointName(point_line)).c_str());
}

// The formats' names in the errors of CheckWritableText.
constexpr const char* kDxfDrawing = common::Mark("a DXF drawing");
constexpr const char* kCommaText = common::Mark("a comma text");

bool IsControlByte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

// Whether `text` holds a control byte, or, for UTF-8, a byte past ASCII. A line without one has
// no field that holds one: the usual case, looked at in blocks of a fixed size, which the
// compiler turns into vector compares.
bool HasByteAtRisk(std::string_view text, bool utf8) {
    constexpr std::size_t kBlock = 16;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    // One flag of each kind per lane of a block, joined at the end, so the blocks' compares
    // stay in vector registers.
    unsigned char control[kBlock] = {}, high[kBlock] = {};
    std::size_t i = 0;
    for (; i + kBlock <= text.size(); i += kBlock)
        for (std::size_t lane = 0; lane < kBlock; ++lane) {
            const unsigned char byte = bytes[i + lane];
            control[lane] |= static_cast<unsigned char>((byte < 0x20) | (byte == 0x7F));
            high[lane] |= byte;
        }
    // The rest apart: bytes stored into the lanes one by one would stall the vector loads that
    // join them.
    unsigned char any_control = 0, any_high = 0;
    for (; i < text.size(); ++i) {
        any_control |= static_cast<unsigned char>((bytes[i] < 0x20) | (bytes[i] == 0x7F));
        any_high |= bytes[i];
    }
    for (std::size_t lane = 0; lane < kBlock; ++lane) {
        any_control |= control[lane];
        any_high |= high[lane];
    }
    return any_control != 0 || (utf8 && any_high >= 0x80);
}

// A control byte ends a DXF group, stops GDAL's reading of a JSON or XML text and breaks a
// comma line, and a byte that starts no GB2312 character would become U+FFFD in UTF-8 text and
// not read back; replacing either would change the point unseen, so a field holding one is
// refused, naming the byte.
bool CheckWritableText(std::string_view point_line, std::string_view format, bool utf8,
                       std::string& error) {
    if (!HasByteAtRisk(point_line, utf8))
        return true;
    const std::pair<const char*, std::string> fields[] = {
        {common::Mark("name"), pointbook::GetPointName(point_line)},
        {common::Mark("code"), pointbook::GetPointCode(point_line)},
        {"N", pointbook::GetPointN(point_line)},
        {"E", pointbook::GetPointE(point_line)},
        {"Z", pointbook::GetPointZ(point_line)},
    };
    std::string shown = pointbook::GetPointName(point_line);
    std::replace_if(shown.begin(), shown.end(), IsControlByte, '?');
    const std::string name = ContentToUtf8(shown);
    const std::string format_text(format);
    for (const auto& [what, text] : fields) {
        char byte[8];
        const auto found = std::find_if(text.begin(), text.end(), IsControlByte);
        if (found != text.end()) {
            std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned char>(*found));
            error = common::FormatText(
                common::Tr("point '%s': the %s holds the control byte %s, which %s cannot hold"),
                name.c_str(), common::Tr(what), byte, common::Tr(format_text.c_str()));
            return false;
        }
        if (utf8 && !IsAscii(text) && Utf8ToContent(ContentToUtf8(text)) != text) {
            error =
                common::FormatText(common::Tr("point '%s': the %s holds bytes that are no "
                                              "GB2312 character, which %s in UTF-8 cannot "
                                              "carry back"),
                                   name.c_str(), common::Tr(what), common::Tr(format_text.c_str()));
            if (format == kCommaText)
                error += common::Tr("; write it in GB2312 (--to-encoding gb2312)");
            return false;
        }
    }
    return true;
}

// Why an easting that carries its zone number cannot be transformed in a system of another
// zone or of none (PROJ would place it far off without a word), and the system that reads it;
// empty for any other easting.
std::string ZoneAdvice(double easting, double false_easting) {
    const std::optional<int> zone = pointbook::EastingZone(easting);
    if (!zone || pointbook::EastingZone(false_easting) == zone)
        return {};
    std::string advice =
        common::FormatText(common::Tr(": the easting carries zone number %d, which this coordinate "
                                      "system does not expect; give the system whose eastings "
                                      "hold the zone number"),
                           *zone);
    // Zones 13 to 23 are China's 6-degree zones, 25 to 45 its 3-degree zones.
    if (*zone >= 13 && *zone <= 23)
        advice += common::FormatText(common::Tr(" (e.g. --crs cgcs2000-6-%d)"), *zone);
    else if (*zone >= 25 && *zone <= 45)
        advice += common::FormatText(common::Tr(" (e.g. --crs cgcs2000-3-%d)"), *zone);
    return advice;
}

std::optional<Geographic> TransformPoint(std::string_view point_line, const GridToWgs84& transform,
                                         std::string& error) {
    const auto point = ReadPointCoordinates(point_line, error);
    if (!point)
        return std::nullopt;
    const std::string advice = ZoneAdvice(point->e, transform.FalseEasting());
    auto geographic =
        advice.empty() ? transform.Transform(point->e, point->n, point->z) : std::nullopt;
    if (!geographic)
        error = common::FormatText(
            common::Tr("%s (N %s, E %s) cannot be transformed from EPSG:%d to WGS 84%s"),
            PointLabel(point_line).c_str(), pointbook::GetPointN(point_line).c_str(),
            pointbook::GetPointE(point_line).c_str(), transform.Epsg(), advice.c_str());
    return geographic;
}

void AppendLonLatHeight(std::string& out, const Geographic& point) {
    AppendFixed(out, point.longitude, 8);
    out += ',';
    AppendFixed(out, point.latitude, 8);
    out += ',';
    AppendShortest(out, point.height);
}

constexpr bool IsLayerNameByte(unsigned char byte) {
    return (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') || byte == '$' ||
           byte == '-' || byte == '_';
}

// What a byte of a code becomes in its layer's name on its own: itself where a layer name may
// hold it, an ASCII letter upper-cased, '_' for any other byte; 0 for a lead byte, which a
// trail byte after it may make a character.
constexpr std::array<char, 256> kLayerNameBytes = [] {
    std::array<char, 256> bytes{};
    for (std::size_t byte = 0; byte < bytes.size(); ++byte) {
        const auto value = static_cast<unsigned char>(byte);
        bytes[byte] = common::IsLeadByte(value)      ? '\0'
                      : value >= 'a' && value <= 'z' ? static_cast<char>(value - 'a' + 'A')
                      : IsLayerNameByte(value)       ? static_cast<char>(value)
                                                     : '_';
    }
    return bytes;
}();

constexpr std::size_t kLayerNameLimit = 31;

// The layer of a feature code (as DxfLayerName gives it) in `buffer`, without a string of its
// own, as every record's layer is made twice in a drawing.
std::string_view PutLayerName(std::string_view code, std::array<char, kLayerNameLimit>& buffer) {
    // A code of at most eight single bytes, as most are, is made in a register and stored as one
    // word: the copies of the layer that follow then read what one store wrote, without waiting
    // for a store per byte.
    if (code.size() <= sizeof(std::uint64_t)) {
        std::uint64_t word = 0;
        std::size_t i = 0;
        for (; i < code.size(); ++i) {
            const char single = kLayerNameBytes[static_cast<unsigned char>(code[i])];
            if (single == 0)
                break;
            word |= std::uint64_t{static_cast<unsigned char>(single)} << 8 * i;
        }
        if (i == code.size()) {
            std::memcpy(buffer.data(), &word, sizeof word);
            return i == 0 ? std::string_view("0") : std::string_view(buffer.data(), i);
        }
    }
    std::size_t size = 0;
    for (std::size_t i = 0; i < code.size();) {
        if (const char single = kLayerNameBytes[static_cast<unsigned char>(code[i])]) {
            if (size == kLayerNameLimit)
                break;
            buffer[size++] = single;
            ++i;
            continue;
        }
        // Only a trail byte GBK has makes a character with its lead: a lead byte before a
        // control byte, DEL or an ASCII sign stands alone and is replaced, so no layer name (in
        // the header's table too, made from every point's code) carries a control byte.
        const bool pair =
            i + 1 < code.size() && common::IsTrailByte(static_cast<unsigned char>(code[i + 1]));
        if (size + (pair ? 2 : 1) > kLayerNameLimit)
            break;
        if (pair) {
            buffer[size++] = code[i];
            buffer[size++] = code[i + 1];
        } else {
            buffer[size++] = '_';
        }
        i += pair ? 2 : 1;
    }
    return size == 0 ? std::string_view("0") : std::string_view(buffer.data(), size);
}

// A coordinate text as a drawing reads it: where the text is what AppendFixed writes of its
// value with three decimals (as a point line's coordinates mostly are), the value in
// thousandths and the text's sign, else the value.
struct DrawingCoordinate {
    bool fixed = false;
    bool negative = false; // of a fixed text ("-0.000" too)
    std::int64_t thousandths = 0;
    double value = 0; // of a text that is not fixed
};

// The value of a coordinate: a fixed text's thousandths over 1000, the nearest double to it (one
// division of two exact doubles), as ParseNumberPrefix reads the text.
double CoordinateValue(const DrawingCoordinate& coordinate) {
    if (!coordinate.fixed)
        return coordinate.value;
    const double magnitude = static_cast<double>(coordinate.negative ? -coordinate.thousandths
                                                                     : coordinate.thousandths) /
                             1000.0;
    return coordinate.negative ? -magnitude : magnitude;
}

// Whether the bytes of `word` are all decimal digits: their high halves 3, and none past 9
// (adding 6 carries into the high half of 0x3A to 0x3F, and no further).
bool AreDigits(std::uint64_t word) {
    constexpr std::uint64_t kHighHalves = 0xF0 * common::kEveryByte;
    constexpr std::uint64_t kDigitHalves = 0x30 * common::kEveryByte;
    return (word & kHighHalves) == kDigitHalves &&
           ((word + 6 * common::kEveryByte) & kHighHalves) == kDigitHalves;
}

// The number the eight digits of `word` write, its first byte the most significant: pairs, then
// fours, then all eight joined by multiplications.
std::uint64_t DigitsValue(std::uint64_t word) {
    word = (word & 0x0F0F0F0F0F0F0F0F) * 2561 >> 8;
    word = (word & 0x00FF00FF00FF00FF) * 6553601 >> 16;
    return (word & 0x0000FFFF0000FFFF) * 42949672960001 >> 32;
}

// Whether `text` is [-](0|[1-9]digits).ddd of at most twelve bytes, what AppendFixed writes of
// its value with three decimals: its digits make an integer below 10^11, the value in
// thousandths (CoordinateValue tells the value). The whole digits are read as one word:
// the text's first eight bytes (four when shorter, which hold them all then) shifted so the last
// whole digit is the word's last byte, the bytes before the first one made zeros.
bool ReadFixedCoordinate(std::string_view text, DrawingCoordinate& coordinate) {
    const std::size_t size = text.size();
    if (size < 5 || size > 12 || text[size - 4] != '.')
        return false;
    const bool negative = text[0] == '-';
    const std::size_t first = negative ? 1 : 0, point = size - 4;
    const std::size_t whole = point - first;
    if (whole == 0 || (text[first] == '0' && whole != 1))
        return false;
    std::uint32_t head = 0;
    std::memcpy(&head, text.data(), 4);
    std::uint64_t word = size >= 8 ? common::LoadWord(text.data()) : head;
    word <<= 8 * (8 - point);
    const std::uint64_t before = (std::uint64_t{1} << 8 * (8 - whole)) - 1;
    word = (word & ~before) | (0x30 * common::kEveryByte & before);
    // The three decimals one by one: fewer steps than a word of them.
    const auto decimal = [&text, point](std::size_t i) {
        return static_cast<unsigned>(static_cast<unsigned char>(text[point + i])) - unsigned{'0'};
    };
    const unsigned tenths = decimal(1), hundredths = decimal(2), thousandths_digit = decimal(3);
    if (!AreDigits(word) || (tenths > 9) | (hundredths > 9) | (thousandths_digit > 9))
        return false;
    const auto thousandths = static_cast<std::int64_t>(DigitsValue(word) * 1000 + tenths * 100 +
                                                       hundredths * 10 + thousandths_digit);
    coordinate.fixed = true;
    coordinate.negative = negative;
    coordinate.thousandths = negative ? -thousandths : thousandths;
    return true;
}

// The error of a coordinate that is no number, naming the point and the field.
std::string NotANumber(std::string_view point_line, const char* name, std::string_view text) {
    return common::FormatText(common::Tr("%s: %s '%s' is not a number"),
                              PointLabel(point_line).c_str(), name, ContentToUtf8(text).c_str());
}

// The coordinates of a point line's fields, viewed once by the caller; false, with the error,
// when one is no number. The fields are read where they stand, not copied: they were just
// stored, and loads across their stores would wait for them.
bool ReadDrawingCoordinates(std::string_view point_line, const pointbook::PointFields& fields,
                            DrawingCoordinate (&coordinates)[3], std::string& error) {
    const std::string_view* const texts[] = {&fields.n, &fields.e, &fields.z};
    const char* const names[] = {"N", "E", "Z"};
    for (int i = 0; i < 3; ++i) {
        if (ReadFixedCoordinate(*texts[i], coordinates[i]))
            continue;
        const auto value = ReadCoordinate(*texts[i]);
        if (!value) {
            error = NotANumber(point_line, names[i], *texts[i]);
            return false;
        }
        coordinates[i].value = *value;
    }
    return true;
}

// A coordinate's group with three decimals: its text as it stands when that is what writing
// its value would give.
void AppendCoordinateGroup(std::string& out, std::string_view code, std::string_view text,
                           const DrawingCoordinate& coordinate) {
    if (coordinate.fixed)
        AppendGroup(out, code, text);
    else
        AppendGroup(out, code, CoordinateValue(coordinate));
}

// A label's offset is added in thousandths when below this many (10^8 units), as a fixed
// coordinate of twelve bytes is: the two then sum to less than 2 * 10^8, where doubles lie
// 2^-25 apart, so the sum of their doubles (each the nearest to its thousandths) lies within
// 10^-7 of the sum of their thousandths, and AppendFixed with three decimals writes that.
constexpr std::int64_t kMostThousandths = 100'000'000'000;

// `thousandths` / 1000 with three decimals, as AppendFixed writes a value within 10^-7 of it;
// not 0, whose sign the value's bits tell. Answers the end.
char* PutThousandths(char* out, std::int64_t thousandths) {
    char digits[24];
    char* first = digits + sizeof digits;
    auto rest = static_cast<std::uint64_t>(thousandths < 0 ? -thousandths : thousandths);
    for (int i = 0; i < 3; ++i, rest /= 10)
        *--first = static_cast<char>('0' + rest % 10);
    *--first = '.';
    do {
        *--first = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest > 0);
    if (thousandths < 0)
        *--first = '-';
    const auto size = static_cast<std::size_t>(digits + sizeof digits - first);
    std::memcpy(out, first, size);
    return out + size;
}

// A height group no longer than this goes into a record in one piece.
constexpr std::size_t kMostHeightGroup = 40;
// The POINT and its TEXT in one piece: 70 bytes of group codes and line ends, two layers, five
// coordinates, the label's easting (a sign and twelve digits with the point), the height
// group and the name.
constexpr std::size_t kMostPlainRecord = 70 + 2 * kLayerNameLimit +
                                         5 * pointbook::kCoordinateLimit + 17 + kMostHeightGroup +
                                         pointbook::kNameLimit;

// The N and Z groups of a point's texts, which its POINT and its TEXT both carry.
char* PutNorthingAndHeight(char* at, const pointbook::PointFields& fields) {
    at = common::PutBytes(at, "\r\n20\r\n");
    at = common::PutBytes(at, fields.n);
    at = common::PutBytes(at, "\r\n30\r\n");
    return common::PutBytes(at, fields.z);
}

// A point whose coordinates are written as their texts and whose label's easting is exact in
// thousandths: what the groups one by one give, put together in one piece and appended at once;
// inlined where it is called, as the usual record is made there.
[[gnu::always_inline]] inline void AppendPlainPoint(std::string& out,
                                                    const pointbook::PointFields& fields,
                                                    std::string_view layer, std::int64_t label_e,
                                                    std::string_view height_group) {
    char record[kMostPlainRecord];
    char* at = common::PutBytes(record, "0\r\nPOINT\r\n8\r\n");
    at = common::PutBytes(at, layer);
    at = common::PutBytes(at, "\r\n10\r\n");
    at = PutNorthingAndHeight(common::PutBytes(at, fields.e), fields);
    at = common::PutBytes(at, "\r\n0\r\nTEXT\r\n8\r\n");
    at = common::PutBytes(at, layer);
    at = common::PutBytes(at, "\r\n10\r\n");
    at = PutNorthingAndHeight(PutThousandths(at, label_e), fields);
    at = common::PutBytes(at, "\r\n");
    at = common::PutBytes(at, height_group);
    at = common::PutBytes(at, "1\r\n");
    at = common::PutBytes(at, fields.name);
    at = common::PutBytes(at, "\r\n");
    out.append(record, at);
}

void AppendCsvField(std::string& out, std::string_view field) {
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += field;
        return;
    }
    out += '"';
    for (const char c : field) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

} // namespace

std::optional<double> ReadCoordinate(std::string_view text) {
    if (text.empty() || text.front() == ' ' || text.front() == '\t')
        return std::nullopt;
    const common::ParsedNumber number = common::ParseNumberPrefix(text);
    if (number.length == 0 || number.length != text.size() || !std::isfinite(number.value))
        return std::nullopt;
    return number.value;
}

std::optional<PointCoordinates> ReadPointCoordinates(std::string_view point_line,
                                                     std::string& error) {
    DrawingCoordinate coordinates[3];
    if (!ReadDrawingCoordinates(point_line, pointbook::ViewPointFields(point_line), coordinates,
                                error))
        return std::nullopt;
    return PointCoordinates{CoordinateValue(coordinates[0]), CoordinateValue(coordinates[1]),
                            CoordinateValue(coordinates[2])};
}

bool DxfDrawingSummary::Add(std::string_view point_line, std::string& error) {
    return AddFields(point_line, pointbook::ViewPointFields(point_line), error);
}

bool DxfDrawingSummary::AddRecordRow(std::string_view point_line, std::string& error) {
    PointLineMarks marks;
    pointbook::PointFields fields = MarkPointLineText(point_line, marks)
                                        ? FieldsOfMarks(point_line, marks)
                                        : pointbook::ViewPointFields(point_line);
    return !pointbook::ViewRecordRow(fields) || AddFields(point_line, fields, error);
}

bool DxfDrawingSummary::AddFields(std::string_view point_line, const pointbook::PointFields& fields,
                                  std::string& error) {
    DrawingCoordinate point[3];
    if (!ReadDrawingCoordinates(point_line, fields, point, error))
        return false;
    const double n = CoordinateValue(point[0]), e = CoordinateValue(point[1]),
                 z = CoordinateValue(point[2]);
    if (!any) {
        any = true;
        min_e = max_e = e;
        min_n = max_n = n;
        min_z = max_z = z;
    } else {
        min_e = std::min(min_e, e);
        min_n = std::min(min_n, n);
        min_z = std::min(min_z, z);
        max_e = std::max(max_e, e);
        max_n = std::max(max_n, n);
        max_z = std::max(max_z, z);
    }
    // Most points share their code with the point before, whose layer is there already.
    if (fields.code == last_code_)
        return true;
    last_code_.assign(fields.code);
    std::array<char, kLayerNameLimit> buffer;
    const std::string_view layer = PutLayerName(fields.code, buffer);
    // Looked up before it is made a string: almost every point's layer is there already.
    if (layer != "0" && layers.find(layer) == layers.end())
        layers.emplace(layer);
    return true;
}

void DxfDrawingSummary::Merge(const DxfDrawingSummary& other) {
    if (!other.any)
        return;
    if (!any) {
        *this = other;
        return;
    }
    min_e = std::min(min_e, other.min_e);
    min_n = std::min(min_n, other.min_n);
    min_z = std::min(min_z, other.min_z);
    max_e = std::max(max_e, other.max_e);
    max_n = std::max(max_n, other.max_n);
    max_z = std::max(max_z, other.max_z);
    layers.insert(other.layers.begin(), other.layers.end());
}

std::string DxfLayerName(std::string_view code) {
    std::array<char, kLayerNameLimit> buffer;
    return std::string(PutLayerName(code, buffer));
}

std::string MakeDxfR12Head(const DxfDrawingSummary& summary, const DxfDrawingOptions& options) {
    std::string out;
    AppendGroup(out, "0", "SECTION");
    AppendGroup(out, "2", "HEADER");
    AppendGroup(out, "9", "$ACADVER");
    AppendGroup(out, "1", "AC1009");
    AppendGroup(out, "9", "$DWGCODEPAGE");
    AppendGroup(out, "3", "ANSI_936");
    AppendGroup(out, "9", "$INSBASE");
    AppendPosition(out, 0, 0, 0);
    AppendGroup(out, "9", "$EXTMIN");
    AppendPosition(out, summary.min_e, summary.min_n, summary.min_z);
    AppendGroup(out, "9", "$EXTMAX");
    AppendPosition(out, summary.max_e, summary.max_n, summary.max_z);
    AppendGroup(out, "9", "$TEXTSIZE");
    AppendGroup(out, "40", options.text_height);
    AppendGroup(out, "9", "$TEXTSTYLE");
    AppendGroup(out, "7", "STANDARD");
    AppendGroup(out, "0", "ENDSEC");

    AppendGroup(out, "0", "SECTION");
    AppendGroup(out, "2", "TABLES");
    AppendGroup(out, "0", "TABLE");
    AppendGroup(out, "2", "LTYPE");
    AppendGroup(out, "70", "1");
    AppendGroup(out, "0", "LTYPE");
    AppendGroup(out, "2", "CONTINUOUS");
    AppendGroup(out, "70", "0");
    AppendGroup(out, "3", "Solid line");
    AppendGroup(out, "72", "65");
    AppendGroup(out, "73", "0");
    AppendGroup(out, "40", "0.0");
    AppendGroup(out, "0", "ENDTAB");

    AppendGroup(out, "0", "TABLE");
    AppendGroup(out, "2", "LAYER");
    AppendGroup(out, "70", std::to_string(summary.layers.size() + 1));
    const auto append_layer = [&out](std::string_view name) {
        AppendGroup(out, "0", "LAYER");
        AppendGroup(out, "2", name);
        AppendGroup(out, "70", "0");
        AppendGroup(out, "62", "7");
        AppendGroup(out, "6", "CONTINUOUS");
    };
    append_layer("0");
    for (const std::string& layer : summary.layers)
        append_layer(layer);
    AppendGroup(out, "0", "ENDTAB");

    AppendGroup(out, "0", "TABLE");
    AppendGroup(out, "2", "STYLE");
    AppendGroup(out, "70", "1");
    AppendGroup(out, "0", "STYLE");
    AppendGroup(out, "2", "STANDARD");
    AppendGroup(out, "70", "0");
    AppendGroup(out, "40", "0.0");
    AppendGroup(out, "41", "1.0");
    AppendGroup(out, "50", "0.0");
    AppendGroup(out, "71", "0");
    AppendGroup(out, "42", options.text_height);
    AppendGroup(out, "3", "txt");
    AppendGroup(out, "4", "");
    AppendGroup(out, "0", "ENDTAB");
    AppendGroup(out, "0", "ENDSEC");

    AppendGroup(out, "0", "SECTION");
    AppendGroup(out, "2", "BLOCKS");
    AppendGroup(out, "0", "ENDSEC");
    AppendGroup(out, "0", "SECTION");
    AppendGroup(out, "2", "ENTITIES");
    return out;
}

DxfDrawingStyle::DxfDrawingStyle(const DxfDrawingOptions& drawing) : options(drawing) {
    AppendGroup(height_group, "40", options.text_height);
    const double thousandths = std::round(options.label_offset * 1000);
    const bool offset_exact =
        std::fabs(thousandths) < kMostThousandths &&
        static_cast<double>(static_cast<std::int64_t>(thousandths)) / 1000 == options.label_offset;
    // Then a label of a fixed coordinate (below 10^8) lies within the numbers a drawing holds,
    // whatever its height.
    labels_in_thousandths = offset_exact && std::isfinite(options.text_height) &&
                            height_group.size() <= kMostHeightGroup;
    offset_thousandths = offset_exact ? static_cast<std::int64_t>(thousandths) : 0;
}

namespace {

// The records of a point of `fields`, viewed in `point_line` (which names the point in an
// error); `checked`: the line is known to hold no control byte. Nothing is written when it
// fails. Inlined in both its callers, as a call of its own costs the usual record some tenth of
// what it takes.
[[gnu::always_inline]] inline bool AppendDxfR12Fields(std::string& out, std::string_view point_line,
                                                      const pointbook::PointFields& fields,
                                                      bool checked, const DxfDrawingStyle& style,
                                                      std::string& error) {
    const DxfDrawingOptions& options = style.options;
    DrawingCoordinate point[3];
    if (!ReadDrawingCoordinates(point_line, fields, point, error) ||
        (!checked && !CheckWritableText(point_line, kDxfDrawing, false, error)))
        return false;
    const DrawingCoordinate &n = point[0], &e = point[1], &z = point[2];
    std::array<char, kLayerNameLimit> buffer;
    const std::string_view layer = PutLayerName(fields.code, buffer);
    // The label's easting in thousandths (kMostThousandths), but for a zero, whose sign is the
    // doubles' sum's.
    const std::int64_t label_thousandths = e.thousandths + style.offset_thousandths;
    if (n.fixed && e.fixed && z.fixed && style.labels_in_thousandths && label_thousandths != 0 &&
        !options.height_label) {
        AppendPlainPoint(out, fields, layer, label_thousandths, style.height_group);
        return true;
    }
    const double label_e = CoordinateValue(e) + options.label_offset;
    const double height_n = CoordinateValue(n) - options.label_offset - options.text_height;
    if (!std::isfinite(label_e) || !std::isfinite(height_n)) {
        error = common::FormatText(common::Tr("%s: its label lies beyond the numbers a drawing "
                                              "holds (--label-offset, --text-height)"),
                                   PointLabel(point_line).c_str());
        return false;
    }
    AppendGroup(out, "0", "POINT");
    AppendGroup(out, "8", layer);
    AppendGroup(out, "10", fields.e);
    AppendGroup(out, "20", fields.n);
    AppendGroup(out, "30", fields.z);
    const auto append_text = [&](std::string_view n_text, const DrawingCoordinate& label_n,
                                 std::string_view text) {
        AppendGroup(out, "0", "TEXT");
        AppendGroup(out, "8", layer);
        AppendGroup(out, "10", label_e);
        AppendCoordinateGroup(out, "20", n_text, label_n);
        AppendCoordinateGroup(out, "30", fields.z, z);
        out += style.height_group;
        AppendGroup(out, "1", text); // in the default style, STANDARD
    };
    append_text(fields.n, n, fields.name);
    if (options.height_label)
        append_text({}, DrawingCoordinate{.value = height_n}, fields.z);
    return true;
}

} // namespace

bool AppendDxfR12Point(std::string& out, std::string_view point_line, const DxfDrawingStyle& style,
                       std::string& error) {
    // A full-width line's fields from its marks, which also tell a line without a control byte,
    // all that CheckWritableText refuses in a drawing.
    PointLineMarks marks;
    const bool marked = MarkPointLine(point_line, marks);
    const pointbook::PointFields fields =
        marked ? FieldsOfMarks(point_line, marks) : pointbook::ViewPointFields(point_line);
    return AppendDxfR12Fields(out, point_line, fields, marked && marks.control == 0, style, error);
}

bool AppendDxfR12Points(std::string& out, const PointLineRun& lines, const DxfDrawingStyle& style,
                        std::string& error) {
    out.reserve(out.size() + lines.Size() * kMostPlainRecord);
    for (std::size_t i = 0; i < lines.Size(); ++i)
        if (!AppendDxfR12Point(out, lines.Line(i), style, error))
            return false;
    return true;
}

bool AppendDxfR12RecordRows(std::string& out, std::span<const std::string_view> lines,
                            std::size_t first_line, const DxfDrawingStyle& style,
                            pointbook::NoticeTally& notices, std::string& error) {
    out.reserve(out.size() + lines.size() * kMostPlainRecord);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        // A full-width line without a control byte holds its fields as its row would: each is
        // trimmed of blanks alone and fits its columns, so the row puts it back as it is.
        PointLineMarks marks;
        if (MarkPointLine(line, marks) && marks.control == 0) {
            pointbook::PointFields fields = FieldsOfMarks(line, marks);
            if (!pointbook::ViewRecordRow(fields)) {
                notices.Add(pointbook::NoticeKind::nkLineDropped, first_line + i);
                continue;
            }
            // A point that cannot be written is written from its row below, which gives the
            // error as the row names the point.
            if (AppendDxfR12Fields(out, line, fields, true, style, error))
                continue;
        }
        char row[pointbook::kPointLineWidth];
        if (!pointbook::PutRecordRow(row, ViewMarkedFields(line))) {
            notices.Add(pointbook::NoticeKind::nkLineDropped, first_line + i);
            continue;
        }
        if (!AppendDxfR12Point(out, {row, sizeof row}, style, error))
            return false;
    }
    return true;
}

bool AppendGeoJsonFeature(std::string& out, std::string_view point_line, bool first,
                          const GridToWgs84& transform, std::string& error) {
    if (!CheckWritableText(point_line, common::Mark("a GeoJSON file"), true, error))
        return false;
    const auto geographic = TransformPoint(point_line, transform, error);
    if (!geographic)
        return false;
    out += first ? "\r\n" : ",\r\n";
    out += "{\"type\":\"Feature\",\"geometry\":{\"type\":\"Point\",\"coordinates\":[";
    AppendLonLatHeight(out, *geographic);
    out += "]},\"properties\":{\"name\":";
    AppendJsonString(out, ContentToUtf8(pointbook::GetPointName(point_line)));
    out += ",\"code\":";
    AppendJsonString(out, ContentToUtf8(pointbook::GetPointCode(point_line)));
    out += ",\"N\":";
    AppendJsonString(out, pointbook::GetPointN(point_line));
    out += ",\"E\":";
    AppendJsonString(out, pointbook::GetPointE(point_line));
    out += ",\"Z\":";
    AppendJsonString(out, pointbook::GetPointZ(point_line));
    out += "}}";
    return true;
}

bool AppendKmlPlacemark(std::string& out, std::string_view point_line, const GridToWgs84& transform,
                        std::string& error) {
    if (!CheckWritableText(point_line, common::Mark("a KML file"), true, error))
        return false;
    const auto geographic = TransformPoint(point_line, transform, error);
    if (!geographic)
        return false;
    out += "<Placemark><name>";
    AppendXmlText(out, ContentToUtf8(pointbook::GetPointName(point_line)));
    out += "</name><ExtendedData>";
    const std::pair<const char*, std::string> data[] = {
        {"code", ContentToUtf8(pointbook::GetPointCode(point_line))},
        {"N", pointbook::GetPointN(point_line)},
        {"E", pointbook::GetPointE(point_line)},
        {"Z", pointbook::GetPointZ(point_line)},
    };
    for (const auto& [name, value] : data) {
        out += "<Data name=\"";
        out += name;
        out += "\"><value>";
        AppendXmlText(out, value);
        out += "</value></Data>";
    }
    out += "</ExtendedData><Point><coordinates>";
    AppendLonLatHeight(out, *geographic);
    out += "</coordinates></Point></Placemark>\r\n";
    return true;
}

bool AppendHeadedCsvRecord(std::string& out, std::string_view point_line, TextEncoding encoding,
                           std::string& error) {
    if (!CheckWritableText(point_line, kCommaText, encoding == TextEncoding::teUtf8, error))
        return false;
    const auto text = [encoding](std::string content) {
        return encoding == TextEncoding::teUtf8 ? ContentToUtf8(content) : content;
    };
    AppendCsvField(out, text(pointbook::GetPointName(point_line)));
    out += ',';
    AppendCsvField(out, text(pointbook::GetPointCode(point_line)));
    for (const std::string& coordinate :
         {pointbook::GetPointN(point_line), pointbook::GetPointE(point_line),
          pointbook::GetPointZ(point_line)}) {
        out += ',';
        AppendCsvField(out, coordinate);
    }
    out += "\r\n";
    return true;
}

namespace {

// The bytes of a decimal number as CAD programs read one, and the blank.
constexpr bool IsDecimalByte(char c) {
    return (c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-' || c == 'e' || c == 'E' ||
           c == ' ';
}

// What a byte of a coordinate's columns is to a drawing: 0 a digit, point, sign or blank; 1 an
// exponent's letter; 2 anything else.
constexpr std::array<unsigned char, 256> kCoordinateByteKinds = [] {
    std::array<unsigned char, 256> kinds{};
    for (std::size_t byte = 0; byte < kinds.size(); ++byte)
        kinds[byte] = byte == 'e' || byte == 'E'               ? 1
                      : IsDecimalByte(static_cast<char>(byte)) ? 0
                                                               : 2;
    return kinds;
}();

// The columns of N, E and Z (the point line's columns 19 to 53) hold only digits, points,
// signs and blanks; then every coordinate is blank or a finite decimal number.
bool HasPlainCoordinateColumns(std::string_view point_line) {
    constexpr std::size_t kFirst = 18, kEnd = 53;
    if (point_line.size() < kEnd)
        return false;
    unsigned char kinds = 0;
    for (std::size_t i = kFirst; i < kEnd; ++i)
        kinds |= kCoordinateByteKinds[static_cast<unsigned char>(point_line[i])];
    return kinds == 0;
}

} // namespace

bool CheckDxfPoint(std::string_view point_line, std::string& error) {
    if (HasPlainCoordinateColumns(point_line))
        return CheckWritableText(point_line, kDxfDrawing, false, error);
    const pointbook::PointFields fields = pointbook::ViewPointFields(point_line);
    const std::pair<const char*, std::string_view> coordinates[] = {
        {"N", fields.n},
        {"E", fields.e},
        {"Z", fields.z},
    };
    for (const auto& [name, text] : coordinates) {
        // Blank, or a decimal number as CAD programs read one; without an exponent, no number
        // of a point line's eleven characters is infinite.
        bool decimal_bytes = true, exponent = false;
        for (const char c : text) {
            decimal_bytes = decimal_bytes && IsDecimalByte(c);
            exponent = exponent || c == 'e' || c == 'E';
        }
        if (decimal_bytes && !exponent)
            continue;
        const std::string_view value = common::Trim(text);
        if (decimal_bytes && (value.empty() || std::isfinite(common::ParseNumber(value))))
            continue;
        error = common::FormatText(
            common::Tr("%s: %s '%s' is no finite decimal number, which a DXF drawing cannot hold"),
            PointLabel(point_line).c_str(), name, ContentToUtf8(text).c_str());
        return false;
    }
    return CheckWritableText(point_line, kDxfDrawing, false, error);
}

} // namespace exchange
