// Raw measurement sub-records (record type 7) as comma-separated text entries: the big-endian
// value readers, the unit converters and one text builder per sub-record kind. The distance and
// angle units that a UNIT sub-record sets live in RawUnits, which the caller owns for the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace measure {

// A raw record body is the kind byte and then the payload; offsets below count in the payload.
inline constexpr std::size_t kRawBodyLength = 42;
inline constexpr std::size_t kRawPayloadLength = kRawBodyLength - 1;
using RawPayload = std::span<const std::uint8_t, kRawPayloadLength>;

// Sub-record kinds, the body's first byte.
inline constexpr std::uint8_t RAW_CRD = 0x00;
inline constexpr std::uint8_t RAW_DIST = 0x01;
inline constexpr std::uint8_t RAW_ANG = 0x02;
inline constexpr std::uint8_t RAW_STN = 0x03;
inline constexpr std::uint8_t RAW_PT = 0x04;
inline constexpr std::uint8_t RAW_BKB = 0x05;
inline constexpr std::uint8_t RAW_INST = 0x81;
inline constexpr std::uint8_t RAW_JOB = 0x82;
inline constexpr std::uint8_t RAW_UNIT = 0x83;

enum class DistanceUnit : std::uint8_t { duMetres = 0, duFeet = 1 };
enum class AngleUnit : std::uint8_t { auDms = 0, auGon = 1, auMil = 2 }; // mil: 6000 a circle

// The two settings that outlive a record. Start at metres and degrees-minutes-seconds; only a
// UNIT sub-record (UnitText) changes them, and nothing resets them: the application keeps one
// object for the whole run, so the units also hold across transfers and jobs. Not saved.
struct RawUnits {
    DistanceUnit RawDistanceUnit = DistanceUnit::duMetres;
    AngleUnit RawAngleUnit = AngleUnit::auDms;
};

// A coordinate in metres: value = Whole + Milli / 1000.
struct RawLength {
    std::int32_t Whole = 0;
    std::int16_t Milli = 0;
};

// Readers of big-endian values (most significant byte first), on any host byte order.
std::int16_t ReadBE16(std::span<const std::uint8_t, 2> bytes);
std::uint32_t ReadBE32(std::span<const std::uint8_t, 4> bytes);
float ReadBEFloat(std::span<const std::uint8_t, 4> bytes);       // IEEE-754 single, any bit pattern
RawLength ReadRawLength(std::span<const std::uint8_t, 6> bytes); // Whole (4 bytes), Milli (2)

struct Dms {
    std::uint16_t degrees; // seconds / 3600, wrapping at 16 bits
    int minutes;           // 0-59
    int seconds;           // 0-59
};
Dms SecondsToDms(std::uint32_t seconds);

// An angle given in arc seconds, in units.RawAngleUnit: "125.0506" (degrees, minutes and
// seconds), "138.9833" (gon, four decimals) or "2084.750" (mil, three decimals).
std::string AngleText(std::uint32_t seconds, const RawUnits& units);

// A coordinate in units.RawDistanceUnit: metres with three decimals, computed exactly from
// Whole and Milli ("-0.005" for Whole 0, Milli -5); feet with two decimals.
std::string LengthText(RawLength value, const RawUnits& units);

// A float length in units.RawDistanceUnit: metres as "0.000"; feet as "0.00" of the product
// kept in single precision. Nothing when the value or its product in feet is NaN or infinite.
std::optional<std::string> FloatLengthText(float metres, const RawUnits& units);

// Temperature (raw: whole degrees Fahrenheit) in unit 0 (Celsius, rounded half away from zero)
// or any other unit (Fahrenheit, as sent).
std::string TemperatureText(std::int16_t raw, int unit);
// Pressure (raw: hundredths of an inch of mercury) in unit 0 (hPa), 1 (mmHg) or any other unit
// (inHg, two decimals). hPa and mmHg add 0.5 and truncate toward zero.
std::string PressureText(std::int16_t raw, int unit);

// `value` with exactly `decimals` decimals and at least one integer digit, rounded half away
// from zero on its exact binary value (the "0.00", "0.000" and "0.000000" patterns); a result
// of zero has no sign. Locale-independent.
std::string RoundedDecimalText(double value, int decimals);

// The text builders: each takes the payload and returns the whole entry, beginning with its
// six-character tag ("CRD:  ", "DIST: ", ...). Nothing when the entry cannot be built (a float
// of the payload, or its product in feet, is NaN or infinite). Names and codes are taken up to
// their first zero byte within their 9-byte fields; the code is added only when payload byte 9
// is not zero.
std::optional<std::string> CrdText(RawPayload payload, const RawUnits& units);
std::optional<std::string> DistText(RawPayload payload, const RawUnits& units);
std::optional<std::string> AngText(RawPayload payload, const RawUnits& units);
std::optional<std::string> StnText(RawPayload payload, const RawUnits& units);
std::optional<std::string> BkbText(RawPayload payload, const RawUnits& units);
std::optional<std::string> PtText(RawPayload payload, const RawUnits& units);
std::string InstText(RawPayload payload);
std::string JobText(RawPayload payload);
// Applies the in-range distance and angle unit bytes to `units` first, then returns two lines
// joined by CR LF: "UNIT: d,a,t,p" and "EDM:  temperature,pressure,...,scale".
std::string UnitText(RawPayload payload, RawUnits& units);

} // namespace measure
