// Conversions between GBK content and UTF-8 through the C library's iconv (the system's code
// page conversions on Windows).
#include "exchange/text_encoding.h"

#include "common/text.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>

namespace exchange {
namespace {

#ifndef _WIN32
// One converter per thread and direction: opening one costs more than converting a name.
class Converter {
public:
    Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
    ~Converter() {
        if (handle_ != reinterpret_cast<iconv_t>(-1))
            iconv_close(handle_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool Usable() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

    // Converts as much as it can; `in` and `left` advance past what was converted. Answers
    // false at a sequence it cannot convert (EILSEQ or EINVAL).
    bool Run(const char*& in, std::size_t& left, std::string& out) {
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        char buffer[512];
        while (left > 0) {
            char* to = buffer;
            std::size_t room = sizeof buffer;
            const std::size_t done = iconv(handle_, const_cast<char**>(&in), &left, &to, &room);
            out.append(buffer, static_cast<std::size_t>(to - buffer));
            if (done == static_cast<std::size_t>(-1) && errno != E2BIG)
                return false;
        }
        return true;
    }

private:
    iconv_t handle_;
};

#else
// Windows has no iconv: the system's code page 936 converts one character at a time, and the
// bytes that GBK leaves out (0x80, 0xFF, which code page 936 maps) stay unconverted, as iconv
// leaves them; GB2312's output must stay within GB2312's rows A1-F7.
class Converter {
public:
    enum class Direction { drFromGbk, drToGb2312 };
    Converter(Direction direction) : direction_(direction) {}
    bool Usable() const { return true; }

    bool Run(const char*& in, std::size_t& left, std::string& out) {
        while (left > 0) {
            const auto lead = static_cast<unsigned char>(*in);
            if (lead < 0x80) {
                out += *in++;
                --left;
                continue;
            }
            const std::size_t size = direction_ == Direction::drFromGbk ? 2 : Utf8Length(lead);
            if (size == 0 || size > left || !Convert(std::string_view(in, size), out))
                return false;
            in += size;
            left -= size;
        }
        return true;
    }

private:
    static std::size_t Utf8Length(unsigned char lead) {
        return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    }

    bool Convert(std::string_view character, std::string& out) const {
        const bool from_gbk = direction_ == Direction::drFromGbk;
        const auto lead = static_cast<unsigned char>(character[0]);
        if (from_gbk && (lead == 0x80 || lead == 0xFF))
            return false;
        wchar_t wide[4];
        const int units =
            MultiByteToWideChar(from_gbk ? 936 : CP_UTF8, MB_ERR_INVALID_CHARS, character.data(),
                                static_cast<int>(character.size()), wide, 4);
        if (units <= 0)
            return false;
        char bytes[8];
        BOOL defaulted = FALSE;
        const int made = WideCharToMultiByte(
            from_gbk ? CP_UTF8 : 936, from_gbk ? 0 : WC_NO_BEST_FIT_CHARS, wide, units, bytes,
            sizeof bytes, nullptr, from_gbk ? nullptr : &defaulted);
        if (made <= 0 || defaulted)
            return false;
        if (!from_gbk) {
            const auto row = static_cast<unsigned char>(bytes[0]);
            const auto cell = static_cast<unsigned char>(bytes[made - 1]);
            if (made != 2 || row < 0xA1 || row > 0xF7 || cell < 0xA1 || cell > 0xFE)
                return false;
        }
        out.append(bytes, static_cast<std::size_t>(made));
        return true;
    }

    Direction direction_;
};

Converter& FromGbk() {
    thread_local Converter converter(Converter::Direction::drFromGbk);
    return converter;
}
Converter& ToGb2312() {
    thread_local Converter converter(Converter::Direction::drToGb2312);
    return converter;
}
#endif

#ifndef _WIN32
Converter& FromGbk() {
    thread_local Converter converter("UTF-8", "GBK");
    return converter;
}
Converter& ToGb2312() {
    thread_local Converter converter("GB2312", "UTF-8");
    return converter;
}

#endif

// The length of the valid UTF-8 sequence at `text[i]`, or 0.
std::size_t Utf8SequenceAt(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t size = 0;
    unsigned int lowest = 0;
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        size = 2, lowest = 0x80;
    else if (lead >= 0xE0 && lead <= 0xEF)
        size = 3, lowest = 0x800;
    else if (lead >= 0xF0 && lead <= 0xF4)
        size = 4, lowest = 0x10000;
    else
        return 0;
    if (i + size > text.size())
        return 0;
    unsigned int code = lead & (0xFF >> (size + 1));
    for (std::size_t k = 1; k < size; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return size;
}

} // namespace

std::optional<TextEncoding> ParseTextEncoding(std::string_view name) {
    const std::string lower = common::LowerAscii(name);
    if (lower == "gb2312" || lower == "gbk")
        return TextEncoding::teGb2312;
    if (lower == "utf-8" || lower == "utf8")
        return TextEncoding::teUtf8;
    return std::nullopt;
}

// Eight bytes at a time: every file is asked this line by line.
bool IsAscii(std::string_view text) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
    std::size_t i = 0;
    // A block of lines is looked at whole: four words a step, one test for all of them.
    for (; i + 32 <= text.size(); i += 32) {
        std::uint64_t words[4];
        std::memcpy(words, text.data() + i, sizeof words);
        if ((words[0] | words[1] | words[2] | words[3]) & kHighBits)
            return false;
    }
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, sizeof word);
        if (word & kHighBits)
            return false;
    }
    for (; i < text.size(); ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x80)
            return false;
    return true;
}

bool IsValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t size = Utf8SequenceAt(text, i);
        if (size == 0)
            return false;
        i += size;
    }
    return true;
}

bool IsValidGbk(std::string_view content) {
    for (std::size_t i = 0; i < content.size(); ++i) {
        const auto lead = static_cast<unsigned char>(content[i]);
        if (lead < 0x80)
            continue;
        if (!common::IsLeadByte(lead) || i + 1 >= content.size() ||
            !common::IsTrailByte(static_cast<unsigned char>(content[++i])))
            return false;
    }
    return true;
}

std::string ContentToUtf8(std::string_view content) {
    if (IsAscii(content))
        return std::string(content);
    std::string out;
    out.reserve(content.size() * 3 / 2);
    Converter& converter = FromGbk();
    const char* in = content.data();
    std::size_t left = content.size();
    while (left > 0) {
        if (converter.Usable() && converter.Run(in, left, out))
            break;
        // The byte that starts no character stands for itself no more.
        out += "\xEF\xBF\xBD";
        ++in;
        --left;
    }
    return out;
}

std::optional<std::string> Utf8ToContent(std::string_view text) {
    if (IsAscii(text))
        return std::string(text);
    if (!IsValidUtf8(text))
        return std::nullopt;
    Converter& converter = ToGb2312();
    std::string out;
    const char* in = text.data();
    std::size_t left = text.size();
    if (!converter.Usable() || !converter.Run(in, left, out))
        return std::nullopt;
    return out;
}

void EncodingEvidence::AddLine(std::string_view line, bool first_line) {
    if (first_line && line.starts_with(kUtf8ByteOrderMark))
        byte_order_mark = true;
    if (IsAscii(line))
        return;
    non_ascii = true;
    if (!IsValidUtf8(line))
        all_valid_utf8 = false;
    else if (!IsValidGbk(line))
        some_invalid_gbk = true;
}

void EncodingEvidence::Merge(const EncodingEvidence& later) {
    byte_order_mark = byte_order_mark || later.byte_order_mark;
    non_ascii = non_ascii || later.non_ascii;
    all_valid_utf8 = all_valid_utf8 && later.all_valid_utf8;
    some_invalid_gbk = some_invalid_gbk || later.some_invalid_gbk;
}

} // namespace exchange
