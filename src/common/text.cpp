// Byte-level text rules for GB2312 content.
#include "common/text.h"

namespace common {

std::string_view CutLongCharacters(std::string_view text, std::size_t limit) {
    std::size_t end = 0;
    while (end < text.size()) {
        const std::size_t width = IsLeadByte(text[end]) && end + 1 < text.size() ? 2 : 1;
        if (end + width > limit)
            break;
        end += width;
    }
    return text.substr(0, end);
}

namespace {

std::string ShiftAsciiLetters(std::string_view text, char from, char to) {
    std::string result(text);
    for (std::size_t i = 0; i < result.size(); ++i) {
        const auto byte = static_cast<unsigned char>(result[i]);
        if (IsLeadByte(byte)) {
            ++i; // the trail byte may lie in the ASCII range (GBK)
            continue;
        }
        if (byte >= from && byte <= from + 25)
            result[i] = static_cast<char>(byte - from + to);
    }
    return result;
}

} // namespace

std::string UpperAscii(std::string_view text) {
    return ShiftAsciiLetters(text, 'a', 'A');
}

std::string LowerAscii(std::string_view text) {
    return ShiftAsciiLetters(text, 'A', 'a');
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return UpperAscii(a) == UpperAscii(b);
}

} // namespace common
