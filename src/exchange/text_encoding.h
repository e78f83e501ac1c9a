// Content bytes (GB2312, GBK read alike) to UTF-8 and back, for the formats that GIS programs
// read as UTF-8, and the checks that tell a UTF-8 file read by mistake as GB2312.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace exchange {

enum class TextEncoding { teGb2312, teUtf8 };

// "gb2312", "gbk" (read alike) and "utf-8" / "utf8", case ignored; nothing for another name.
std::optional<TextEncoding> ParseTextEncoding(std::string_view name);

inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// The UTF-8 text of GBK content. A byte that starts no GBK character becomes U+FFFD, so the
// result is always valid UTF-8; ASCII passes unchanged.
std::string ContentToUtf8(std::string_view content);

// The GB2312 content of UTF-8 text, or nothing when the text is no valid UTF-8 or holds a
// character that GB2312 has no code for.
std::optional<std::string> Utf8ToContent(std::string_view text);

bool IsAscii(std::string_view text);
bool IsValidUtf8(std::string_view text);
// Every byte 0x81-0xFE opens a double-byte GBK character with a valid second byte.
bool IsValidGbk(std::string_view content);

// What a file's lines, read as GB2312, show about their encoding.
struct EncodingEvidence {
    bool byte_order_mark = false;  // the first line starts with a UTF-8 byte-order mark
    bool non_ascii = false;        // some line holds a byte >= 0x80
    bool all_valid_utf8 = true;    // every line with such bytes is valid UTF-8
    bool some_invalid_gbk = false; // and some line is no valid GBK

    void AddLine(std::string_view line, bool first_line);
    // Whether the file is most likely UTF-8 rather than GB2312.
    bool LooksLikeUtf8() const {
        return byte_order_mark || (non_ascii && all_valid_utf8 && some_invalid_gbk);
    }
    void Merge(const EncodingEvidence& later);
};

} // namespace exchange
