// Raw measurement sub-records as text entries.
#include "measure/raw_conversion.h"

#include "common/number.h"
#include "common/text.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <limits>
#include <string_view>

namespace measure {

static_assert(std::numeric_limits<float>::is_iec559 && sizeof(float) == 4,
              "raw records carry IEEE-754 single-precision floats");

namespace {

constexpr double kFeetPerMetre = 3.2808398950131231941;
constexpr std::size_t kNameFieldWidth = 9;
constexpr std::size_t kCodeOffset = 9;

// Fixed-point text as printf's "%.Nf" gives it, but never with the locale's decimal comma.
std::string FixedText(double value, int decimals) {
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc())
        return {};
    return std::string(buffer, result.ptr);
}

std::string IntegerText(long long value) {
    return std::to_string(value);
}

// A name or code: its bytes up to the first zero byte, never past its field.
std::string FieldText(std::span<const std::uint8_t, kNameFieldWidth> field) {
    std::string text;
    for (std::uint8_t byte : field) {
        if (byte == 0)
            break;
        text.push_back(static_cast<char>(byte));
    }
    return text;
}

// A fixed-width text field with blanks, control characters and zero bytes trimmed off its ends.
std::string TrimmedField(std::span<const std::uint8_t> field) {
    const std::string_view bytes(reinterpret_cast<const char*>(field.data()), field.size());
    return std::string(common::Trim(bytes));
}

std::string NameText(RawPayload payload) {
    return FieldText(payload.subspan<0, kNameFieldWidth>());
}

// "," and the code, only when the code field does not start with a zero byte.
std::string CodeSuffix(RawPayload payload) {
    if (payload[kCodeOffset] == 0)
        return {};
    return "," + FieldText(payload.subspan<kCodeOffset, kNameFieldWidth>());
}

// One value of an entry: what it is and where it starts in the payload.
enum class ItemKind { ikFloatLength, ikAngle, ikLength };
struct EntryItem {
    ItemKind kind;
    std::size_t offset;
};

std::optional<std::string> ItemText(RawPayload payload, EntryItem item, const RawUnits& units) {
    const std::size_t width = item.kind == ItemKind::ikLength ? 6 : 4;
    if (item.offset + width > payload.size())
        return std::nullopt;
    const std::span<const std::uint8_t> bytes = payload.subspan(item.offset, width);
    switch (item.kind) {
    case ItemKind::ikFloatLength:
        return FloatLengthText(ReadBEFloat(bytes.first<4>()), units);
    case ItemKind::ikAngle:
        return AngleText(ReadBE32(bytes.first<4>()), units);
    case ItemKind::ikLength:
        return LengthText(ReadRawLength(bytes.first<6>()), units);
    }
    return std::nullopt;
}

enum class CodeItem { ciNone, ciWhenPresent };

// tag, name, then "," and each item in order, then the code; nothing if any item fails.
std::optional<std::string> EntryText(const char* tag, RawPayload payload, const RawUnits& units,
                                     std::initializer_list<EntryItem> items, CodeItem code) {
    std::string text = tag + NameText(payload);
    for (const EntryItem& item : items) {
        const std::optional<std::string> value = ItemText(payload, item, units);
        if (!value)
            return std::nullopt;
        text.append(",").append(*value);
    }
    if (code == CodeItem::ciWhenPresent)
        text += CodeSuffix(payload);
    return text;
}

constexpr EntryItem FloatLengthAt(std::size_t offset) {
    return {ItemKind::ikFloatLength, offset};
}
constexpr EntryItem AngleAt(std::size_t offset) {
    return {ItemKind::ikAngle, offset};
}
constexpr EntryItem LengthAt(std::size_t offset) {
    return {ItemKind::ikLength, offset};
}

} // namespace

std::int16_t ReadBE16(std::span<const std::uint8_t, 2> bytes) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]));
}

std::uint32_t ReadBE32(std::span<const std::uint8_t, 4> bytes) {
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
           std::uint32_t{bytes[2]} << 8 | std::uint32_t{bytes[3]};
}

float ReadBEFloat(std::span<const std::uint8_t, 4> bytes) {
    return std::bit_cast<float>(ReadBE32(bytes));
}

RawLength ReadRawLength(std::span<const std::uint8_t, 6> bytes) {
    return RawLength{static_cast<std::int32_t>(ReadBE32(bytes.subspan<0, 4>())),
                     ReadBE16(bytes.subspan<4, 2>())};
}

Dms SecondsToDms(std::uint32_t seconds) {
    return Dms{static_cast<std::uint16_t>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
               static_cast<int>(seconds % 60)};
}

std::string AngleText(std::uint32_t seconds, const RawUnits& units) {
    switch (units.RawAngleUnit) {
    case AngleUnit::auGon:
        return FixedText(seconds / 3240.0, 4);
    case AngleUnit::auMil:
        return FixedText(seconds / 216.0, 3);
    case AngleUnit::auDms:
        break;
    }
    const Dms dms = SecondsToDms(seconds);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%i.%02d%02d", int{dms.degrees}, dms.minutes, dms.seconds);
    return buffer;
}

std::string LengthText(RawLength value, const RawUnits& units) {
    if (units.RawDistanceUnit == DistanceUnit::duFeet)
        return FixedText((value.Whole + value.Milli * 0.001) * kFeetPerMetre, 2);
    // Whole and Milli together, so a Milli against the sign of Whole or of 1000 and more still
    // prints the coordinate's value.
    const long long thousandths = static_cast<long long>(value.Whole) * 1000 + value.Milli;
    const long long magnitude = thousandths < 0 ? -thousandths : thousandths;
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%s%lld.%03lld", thousandths < 0 ? "-" : "",
                  magnitude / 1000, magnitude % 1000);
    return buffer;
}

std::optional<std::string> FloatLengthText(float metres, const RawUnits& units) {
    if (!std::isfinite(metres))
        return std::nullopt;
    if (units.RawDistanceUnit == DistanceUnit::duMetres)
        return RoundedDecimalText(metres, 3);
    const float feet = static_cast<float>(static_cast<double>(metres) * kFeetPerMetre);
    if (!std::isfinite(feet))
        return std::nullopt;
    return RoundedDecimalText(feet, 2);
}

std::string TemperatureText(std::int16_t raw, int unit) {
    if (unit != 0)
        return IntegerText(raw);
    const float celsius = static_cast<float>((raw - 32) * 0.5555556);
    double rounded = celsius;
    if (celsius > 0)
        rounded += 0.5;
    else if (celsius < 0)
        rounded -= 0.5;
    return IntegerText(static_cast<long long>(rounded));
}

std::string PressureText(std::int16_t raw, int unit) {
    switch (unit) {
    case 0:
        return IntegerText(static_cast<long long>(raw * 0.3386531 + 0.5));
    case 1:
        return IntegerText(static_cast<long long>(raw * 0.254 + 0.5));
    default:
        return FixedText(raw * 0.01, 2);
    }
}

std::string RoundedDecimalText(double value, int decimals) {
    if (!std::isfinite(value))
        return FixedText(value, decimals);
    // 1100 decimals hold the exact binary value of any double, so the digit after the last kept
    // one decides alone: 5 or more rounds away from zero.
    static constexpr int kExactDecimals = 1100;
    char buffer[1500];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                      std::chars_format::fixed, kExactDecimals);
    if (result.ec != std::errc() || decimals < 0 || decimals >= kExactDecimals)
        return FixedText(value, decimals);
    const std::string_view exact(buffer, result.ptr);
    const std::size_t point = exact.find('.');
    std::string digits(exact.substr(0, point));
    digits.append(exact.substr(point + 1, decimals));
    if (exact[point + 1 + decimals] >= '5')
        common::IncrementDigits(digits);
    const bool negative = std::signbit(value) && digits.find_first_not_of('0') != std::string::npos;
    std::string text = negative ? "-" : "";
    text.append(digits, 0, digits.size() - decimals);
    if (decimals > 0)
        text.append(".").append(digits, digits.size() - decimals);
    return text;
}

std::optional<std::string> CrdText(RawPayload payload, const RawUnits& units) {
    return EntryText("CRD:  ", payload, units,
                     {FloatLengthAt(18), LengthAt(22), LengthAt(28), LengthAt(34)},
                     CodeItem::ciWhenPresent);
}

std::optional<std::string> StnText(RawPayload payload, const RawUnits& units) {
    return EntryText("STN:  ", payload, units,
                     {FloatLengthAt(18), LengthAt(22), LengthAt(28), LengthAt(34)},
                     CodeItem::ciWhenPresent);
}

std::optional<std::string> DistText(RawPayload payload, const RawUnits& units) {
    return EntryText("DIST: ", payload, units,
                     {FloatLengthAt(18), AngleAt(30), AngleAt(26), FloatLengthAt(22)},
                     CodeItem::ciWhenPresent);
}

std::optional<std::string> AngText(RawPayload payload, const RawUnits& units) {
    return EntryText("ANG:  ", payload, units, {FloatLengthAt(18), AngleAt(30), AngleAt(26)},
                     CodeItem::ciWhenPresent);
}

// The backsight prints its angles in body order, unlike DIST and ANG.
std::optional<std::string> BkbText(RawPayload payload, const RawUnits& units) {
    return EntryText("BKB:  ", payload, units, {FloatLengthAt(18), AngleAt(26), AngleAt(30)},
                     CodeItem::ciWhenPresent);
}

std::optional<std::string> PtText(RawPayload payload, const RawUnits& units) {
    return EntryText("PT:   ", payload, units, {LengthAt(18), LengthAt(24), LengthAt(30)},
                     CodeItem::ciNone);
}

std::string InstText(RawPayload payload) {
    return "INST: " + TrimmedField(payload.subspan<0, 10>()) + ",V" +
           TrimmedField(payload.subspan<10, 4>()) + ",No" + TrimmedField(payload.subspan<14, 8>());
}

std::string JobText(RawPayload payload) {
    return "JOB:  " + TrimmedField(payload.subspan<0, 8>());
}

std::string UnitText(RawPayload payload, RawUnits& units) {
    if (payload[0] <= 1)
        units.RawDistanceUnit = static_cast<DistanceUnit>(payload[0]);
    if (payload[1] <= 2)
        units.RawAngleUnit = static_cast<AngleUnit>(payload[1]);
    const int temperature_unit = payload[2] <= 1 ? payload[2] : 1;
    const int pressure_unit = payload[3] <= 2 ? payload[3] : 2;
    const std::int16_t temperature = ReadBE16(payload.subspan<4, 2>());
    const std::int16_t pressure = ReadBE16(payload.subspan<6, 2>());
    const std::int16_t edm_word = ReadBE16(payload.subspan<8, 2>());
    const int edm_signed = static_cast<std::int8_t>(payload[10]);
    const int edm_small = payload[11] <= 2 ? payload[11] : 0;
    const float scale = ReadBEFloat(payload.subspan<12, 4>());
    // A NaN lies in no range, so it prints as 1 like any other scale out of range.
    const double shown_scale = scale >= 0.98 && scale <= 1.02 ? scale : 1.0;

    return "UNIT: " + IntegerText(static_cast<int>(units.RawDistanceUnit)) + "," +
           IntegerText(static_cast<int>(units.RawAngleUnit)) + "," + IntegerText(temperature_unit) +
           "," + IntegerText(pressure_unit) + "\r\n" +
           "EDM:  " + TemperatureText(temperature, temperature_unit) + "," +
           PressureText(pressure, pressure_unit) + "," + IntegerText(edm_word) + "," +
           IntegerText(edm_small) + "," +
           IntegerText(edm_signed >= -99 && edm_signed <= 99 ? edm_signed : 0) + "," +
           RoundedDecimalText(shown_scale, 6);
}

} // namespace measure
