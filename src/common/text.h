// Byte-level text rules for GB2312 content: the trim rule, double-byte characters and cuts.
// Content is held as bytes and never decoded here; widths count bytes.
#pragma once

#include <string>
#include <string_view>

namespace common {

// A byte 0x81-0xFE opens a double-byte character together with the byte after it.
constexpr bool IsLeadByte(unsigned char byte) {
    return byte >= 0x81 && byte <= 0xFE;
}

// A byte GBK takes as the second of a double-byte character: 0x40-0xFE but DEL.
constexpr bool IsTrailByte(unsigned char byte) {
    return byte >= 0x40 && byte <= 0xFE && byte != 0x7F;
}

// Removes every leading and trailing byte whose code is 32 or less; bytes >= 128 stay.
// Inline, as the next two: a converted record passes them a dozen times.
inline std::string_view Trim(std::string_view text) {
    const auto is_blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    while (!text.empty() && is_blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The first `limit` bytes of `text`, or all of it when shorter.
inline std::string_view CutBytes(std::string_view text, std::size_t limit) {
    return text.substr(0, limit < text.size() ? limit : text.size());
}

// The longest prefix of at most `limit` bytes that does not split a double-byte character.
std::string_view CutLongCharacters(std::string_view text, std::size_t limit);
inline std::string_view CutCharacters(std::string_view text, std::size_t limit) {
    // What fits needs no cut: a lead byte at the end is a character of its own.
    return text.size() <= limit ? text : CutLongCharacters(text, limit);
}

// ASCII letters upper-cased; every other byte, and both bytes of a double-byte character, kept.
std::string UpperAscii(std::string_view text);
// ASCII letters lower-cased, alike.
std::string LowerAscii(std::string_view text);

// Whether two texts are equal once their ASCII letters are upper-cased.
bool SameIgnoringCase(std::string_view a, std::string_view b);

} // namespace common
