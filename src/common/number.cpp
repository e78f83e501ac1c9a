// The locale-independent number reader.
#include "common/number.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace common {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The extent of a decimal number starting at `start`, or start when there is none.
struct NumberSpan {
    std::size_t sign = 0, end = 0;
    bool negative = false;
    long digits_before_point = 0; // significant, leading zeros dropped
    long exponent = 0;            // saturated
    bool any_nonzero = false;
    // Every digit in order as one integer, while there are at most kExactDigits of them and no
    // exponent: the value is then that integer over 10^fraction_digits.
    std::uint64_t mantissa = 0;
    int fraction_digits = 0;
    bool plain = true;
};

// Fifteen digits make an integer below 2^53, exact as a double, like every power of ten up to
// 10^22: one division of the two is then the correctly rounded value, what from_chars gives.
constexpr std::size_t kExactDigits = 15;
constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

NumberSpan ScanNumber(std::string_view text, std::size_t start) {
    NumberSpan span;
    std::size_t i = start;
    span.sign = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        span.negative = text[i] == '-';
        ++i;
    }
    std::size_t digits = 0;
    bool leading = true;
    while (i < text.size() && IsDigit(text[i])) {
        if (text[i] != '0')
            leading = false, span.any_nonzero = true;
        if (!leading)
            ++span.digits_before_point;
        span.mantissa = span.mantissa * 10 + static_cast<unsigned>(text[i] - '0');
        ++i, ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        std::size_t j = i + 1;
        std::size_t fraction = 0;
        std::uint64_t mantissa = span.mantissa;
        while (j < text.size() && IsDigit(text[j])) {
            if (text[j] != '0')
                span.any_nonzero = true;
            mantissa = mantissa * 10 + static_cast<unsigned>(text[j] - '0');
            ++j, ++fraction;
        }
        if (digits + fraction > 0) {
            i = j;
            digits += fraction;
            span.mantissa = mantissa;
            span.fraction_digits = static_cast<int>(fraction);
        }
    }
    if (digits == 0) {
        span.end = start;
        return span;
    }
    span.plain = digits <= kExactDigits;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        bool negative_exponent = false;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            negative_exponent = text[j++] == '-';
        if (j < text.size() && IsDigit(text[j])) {
            long exponent = 0;
            while (j < text.size() && IsDigit(text[j])) {
                if (exponent < 100000)
                    exponent = exponent * 10 + (text[j] - '0');
                ++j;
            }
            span.exponent = negative_exponent ? -exponent : exponent;
            span.plain = false;
            i = j;
        }
    }
    span.end = i;
    return span;
}

// The common case in one pass: [sign] digits [. digits], at most kExactDigits digits, no
// exponent, as a coordinate of a point file is written. Nothing for any other text, which the
// general scan then reads.
std::optional<ParsedNumber> ParseShortDecimal(std::string_view text, std::size_t start) {
    std::size_t i = start;
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        ++i;
    // The digits before the point and those after it in loops of their own, so a digit costs
    // no count or flag of its own.
    std::uint64_t mantissa = 0;
    const std::size_t whole_start = i;
    for (; i < text.size() && IsDigit(text[i]); ++i)
        mantissa = mantissa * 10 + static_cast<unsigned>(text[i] - '0');
    std::size_t digits = i - whole_start;
    int fraction_digits = 0;
    if (i < text.size() && text[i] == '.') {
        const std::size_t fraction_start = ++i;
        for (; i < text.size() && IsDigit(text[i]); ++i)
            mantissa = mantissa * 10 + static_cast<unsigned>(text[i] - '0');
        digits += i - fraction_start;
        fraction_digits = static_cast<int>(i - fraction_start);
    }
    if (digits == 0 || digits > kExactDigits)
        return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E'))
        return std::nullopt;
    const double value = static_cast<double>(mantissa) / kPowersOfTen[fraction_digits];
    return ParsedNumber{negative ? -value : value, i};
}

} // namespace

ParsedNumber ParseNumberPrefix(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size() && IsBlank(text[start]))
        ++start;
    if (const std::optional<ParsedNumber> number = ParseShortDecimal(text, start))
        return *number;
    const NumberSpan span = ScanNumber(text, start);
    if (span.end == start)
        return {};

    if (span.plain) {
        const double value =
            static_cast<double>(span.mantissa) / kPowersOfTen[span.fraction_digits];
        return {span.negative ? -value : value, span.end};
    }
    // from_chars takes no leading '+'.
    std::size_t first = span.sign;
    if (text[first] == '+')
        ++first;
    double value = 0;
    const auto result = std::from_chars(text.data() + first, text.data() + span.end, value,
                                        std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        const bool overflow = span.any_nonzero && span.digits_before_point + span.exponent > 0;
        value = overflow ? std::numeric_limits<double>::infinity() : 0.0;
        if (span.negative)
            value = -value;
    }
    return {value, span.end};
}

double ParseNumber(std::string_view text) {
    return ParseNumberPrefix(text).value;
}

void AppendFixed(std::string& out, double value, int decimals) {
    decimals = std::clamp(decimals, 0, 8);
    // value * 10^decimals is one rounding off the exact product; below 2^40 that is within
    // 2^-13, so an integer part whose fraction is not near one half is the exact rounding's.
    const double scaled = std::fabs(value) * kPowersOfTen[decimals];
    const double whole = std::floor(scaled);
    if (scaled < 0x1p40 && std::fabs(scaled - whole - 0.5) > 0x1p-10) {
        auto digits = static_cast<std::uint64_t>(scaled - whole > 0.5 ? whole + 1 : whole);
        char buffer[24];
        char* end = buffer + sizeof buffer;
        char* first = end;
        for (int i = 0; i < decimals; ++i, digits /= 10)
            *--first = static_cast<char>('0' + digits % 10);
        if (decimals > 0)
            *--first = '.';
        do {
            *--first = static_cast<char>('0' + digits % 10);
            digits /= 10;
        } while (digits > 0);
        if (std::signbit(value))
            *--first = '-';
        out.append(first, end);
        return;
    }
    // The sign, every digit of the largest double, the point and the decimals.
    char buffer[1 + 309 + 1 + 8 + 8];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (result.ec == std::errc())
        out.append(buffer, result.ptr);
}

void IncrementDigits(std::string& digits) {
    std::size_t position = digits.size();
    while (position > 0 && digits[position - 1] == '9')
        digits[--position] = '0';
    if (position == 0)
        digits.insert(digits.begin(), '1');
    else
        ++digits[position - 1];
}

} // namespace common
