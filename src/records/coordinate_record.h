// Coordinate records between the instrument and point lines: the two record bodies the
// instrument sends (binary and comma-separated text) and the two frames the program sends.
#pragma once

#include "records/bcd_field.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace records {

// Binary layout shared by a received coordinate record and a sent coordinate frame: name
// (0-7) and code (8-15) as instrument text, N (16-20), E (21-25), Z (26-30) as BCD numbers;
// byte 31 carries no field.
inline constexpr std::size_t kCoordinateFrameLength = 32;
inline constexpr std::size_t kCoordinateFrameFields = 31; // bytes EncodeCoordinateFrame writes
// The text frame: name, code, N, E, Z padded with blanks to 8, 8, 11, 11, 11, nothing between.
inline constexpr std::size_t kTextFrameLength = 49;

// The point line of a binary coordinate record body (32 bytes; byte 31 is not read). A shorter
// body decodes what it holds: a missing text byte reads as padding, a missing number byte as 0.
std::string DecodeCoordinateRecord(std::span<const std::uint8_t> body);

// The point line of a comma-separated coordinate record: the body up to its first zero byte
// (or all of it) read as one comma line, fields name, code, N, E, Z.
std::string DecodeCoordinateTextRecord(std::span<const std::uint8_t> body);

enum class FrameField { ffNone, ffN, ffE, ffZ };

// What became of a frame: written, or why not. A refused coordinate names its field and text.
struct FrameEncoding {
    EncodeOutcome outcome = EncodeOutcome::eoWritten;
    FrameField field = FrameField::ffNone; // the coordinate that was refused
    std::string text;                      // its text as read from the upper-cased line

    bool Written() const { return outcome == EncodeOutcome::eoWritten; }
};

// Writes bytes 0-30 of a coordinate frame for `line`, upper-cased first (ASCII letters only;
// double-byte characters stay). Byte 31 is left as it is. A coordinate without a BCD encoding
// (not a number, or more than 7 positions before the point after rounding) or a destination
// shorter than 31 bytes is reported and nothing at all is written.
FrameEncoding EncodeCoordinateFrame(std::string_view line, std::span<std::uint8_t> frame);

// Writes the 49-byte text frame for `line`: its fields trimmed, case and bytes as they stand.
// A destination shorter than 49 bytes is reported (eoNoRoom) and nothing is written.
FrameEncoding EncodeCoordinateTextFrame(std::string_view line, std::span<std::uint8_t> frame);

} // namespace records
