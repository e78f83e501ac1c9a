// The grid's editing rules.
#include "pointbook/cell_rules.h"

#include "common/number.h"
#include "common/text.h"
#include "pointbook/point_line.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace pointbook {
namespace {

constexpr int kSignificantDigits = 15;
constexpr int kSmallestFixedExponent = -5; // 0.00001 is still written without an exponent

bool IsControl(char32_t character) {
    return character < 32 || character == 127;
}
bool IsDigit(char32_t character) {
    return character >= '0' && character <= '9';
}
bool IsLetter(char32_t character) {
    return (character >= 'A' && character <= 'Z') || (character >= 'a' && character <= 'z');
}

bool IsNameColumn(int column) {
    return kColumns[column].keys == KeyFilter::kfNameCharacters;
}

// The value rounded to 15 significant digits: its digits without trailing zeros and the
// decimal exponent of the first one.
struct Decimal {
    std::string digits;
    int exponent = 0;
};

Decimal RoundToSignificantDigits(double magnitude) {
    char text[40];
    std::snprintf(text, sizeof text, "%.*e", kSignificantDigits - 1, magnitude);
    Decimal decimal;
    const char* cursor = text;
    for (; *cursor && *cursor != 'e'; ++cursor)
        if (*cursor != '.')
            decimal.digits += *cursor;
    if (*cursor == 'e')
        decimal.exponent = std::atoi(cursor + 1);
    while (decimal.digits.size() > 1 && decimal.digits.back() == '0')
        decimal.digits.pop_back();
    return decimal;
}

std::string FixedText(const Decimal& decimal) {
    const std::string& digits = decimal.digits;
    if (decimal.exponent < 0)
        return "0." + std::string(static_cast<std::size_t>(-decimal.exponent - 1), '0') + digits;
    const std::size_t integer_digits = static_cast<std::size_t>(decimal.exponent) + 1;
    if (digits.size() <= integer_digits)
        return digits + std::string(integer_digits - digits.size(), '0');
    return digits.substr(0, integer_digits) + "." + digits.substr(integer_digits);
}

std::string ScientificText(const Decimal& decimal) {
    std::string text(1, decimal.digits[0]);
    if (decimal.digits.size() > 1)
        text += "." + decimal.digits.substr(1);
    text += "E";
    if (decimal.exponent < 0)
        text += "-";
    text += std::to_string(std::abs(decimal.exponent));
    return text;
}

} // namespace

bool AcceptsTypedCharacter(int column, char32_t character) {
    if (column < 0 || column >= kColumnCount)
        return false;
    if (IsControl(character) || IsDigit(character))
        return true;
    if (IsNameColumn(column))
        return IsLetter(character);
    return character == '.' || character == '-';
}

std::string FormatGeneral(double value) {
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    if (value == 0)
        return "0"; // a negative zero too: the sign of nothing is no coordinate
    const Decimal decimal = RoundToSignificantDigits(std::fabs(value));
    const bool fixed =
        decimal.exponent >= kSmallestFixedExponent && decimal.exponent < kSignificantDigits;
    return (value < 0 ? "-" : "") + (fixed ? FixedText(decimal) : ScientificText(decimal));
}

CellCheck CheckCellLeave(int column, std::string_view text) {
    if (column < 0 || column >= kColumnCount)
        return {};
    const std::string_view trimmed = common::Trim(text);
    if (IsNameColumn(column)) {
        if (trimmed.size() <= kNameLimit)
            return {};
        return {CellVerdict::cvReplace, std::string(common::CutCharacters(trimmed, kNameLimit))};
    }
    if (trimmed.empty())
        return {};
    const double value = common::ParseNumber(trimmed);
    if (value > kLargestCoordinate || value < kSmallestCoordinate)
        return {CellVerdict::cvRefuse, {}};
    return {CellVerdict::cvReplace, FormatGeneral(value)};
}

} // namespace pointbook
