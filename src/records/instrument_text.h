// The instrument's one-byte character codes and the fixed-width text fields built from them
// (point names and codes). Content stays GB2312 bytes; only the table's 75 characters survive.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace records {

struct InstrumentChar {
    char character;
    std::uint8_t code;
};

// Every character and every code occurs once; listed in the order they are looked up.
extern const std::array<InstrumentChar, 75> InstrumentCharTable;

inline constexpr std::uint8_t kUnknownCharCode = 74; // also the code of "#"
inline constexpr std::uint8_t kPaddingCode = 0xFF;   // also the code of the space
inline constexpr std::size_t kTextFieldWidth = 8;    // point names and codes

// One character per byte of `field`: a byte that is no code of the table gives "#". Trailing
// blanks (the padding) are removed, so a field of 0xFF bytes decodes to an empty text.
std::string DecodeInstrumentText(std::span<const std::uint8_t> field);

// Fills all of `field`: the code of each character of `text`, left-aligned, then 0xFF. A
// character outside the table writes 74; so does each byte of a double-byte character (a byte
// 0x81-0xFE and the byte after it, whatever that byte is). Characters past the width are dropped.
void EncodeInstrumentText(std::string_view text, std::span<std::uint8_t> field);

} // namespace records
