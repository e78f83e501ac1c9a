// Packed-BCD number and angle fields of instrument records: two characters per byte, a digit as
// its value and a minus sign as 0xF, the decimal point implied by the field's width.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace records {

inline constexpr std::size_t kCoordinateFieldWidth = 5; // bytes of N, E or Z
inline constexpr std::size_t kAngleFieldWidth = 4;

// The decimal text of a number field of field.size() bytes (5 for coordinates, 4 and 3 in
// measurement records), with three decimals: 00 00 F1 23 45 gives "-12.345", zeros "0.000".
// Bytes that are not packed BCD decode without error by the byte rule (0xA0 gives "100", 0xFF
// "-15"), and the result is then no valid number. Never fails.
std::string DecodeBcdNumber(std::span<const std::uint8_t> field);

// The DDD.MMSS text of an angle field (4 bytes): 01 23 45 30 gives "123.4530". Leading zeros
// are removed and no zero is put before the point, so 00 00 30 00 gives ".3000". Never fails.
std::string DecodeBcdAngle(std::span<const std::uint8_t> field);

enum class EncodeOutcome {
    eoWritten,
    eoNotANumber, // not an optional "-", digits, at most one ".", at least one digit
    eoOutOfRange, // after rounding, more positions before the point than the field holds
    eoNoRoom,     // the destination is too small for the field
};

// Writes `text` (a coordinate as a point line holds it, trimmed) as a number field of
// field.size() bytes; 5 bytes hold 7 positions before the point, the minus sign counting as one
// (2 x size - 3 in general), and 3 decimals. More decimals are rounded half away from zero on
// the decimal digits (9.9996 becomes 10.000, -0.0004 stays negative: -0.000); leading zeros of
// the integer part take no position. Anything but eoWritten leaves `field` untouched; a field of
// fewer than 2 bytes is eoNoRoom.
EncodeOutcome EncodeBcdNumber(std::string_view text, std::span<std::uint8_t> field);

} // namespace records
