// Packed-BCD field codec.
#include "records/bcd_field.h"

#include "common/number.h"

#include <algorithm>
#include <array>

namespace records {
namespace {

constexpr std::size_t kDecimals = 3;
constexpr std::uint8_t kMinusNibble = 0xF;

// Each byte as the characters the instrument means by it, joined.
std::string JoinBcdCharacters(std::span<const std::uint8_t> field) {
    std::string text;
    for (const std::uint8_t byte : field) {
        const int high = byte >> 4;
        const int low = byte & 0xF;
        if (byte <= 0x09) {
            text += '0';
            text += static_cast<char>('0' + low);
        } else if (byte == 0x0F) {
            text += "0-";
        } else if (high == kMinusNibble) {
            text += '-';
            text += std::to_string(low);
        } else {
            text += std::to_string(10 * high + low);
        }
    }
    return text;
}

void InsertPoint(std::string& text, std::size_t position) {
    text.insert(std::min(position, text.size()), 1, '.');
}

void RemoveLeadingZeros(std::string& text) {
    text.erase(0, text.find_first_not_of('0'));
}

// Positions before the point in a number field of `width` bytes.
std::size_t IntegerPositions(std::size_t width) {
    return 2 * width - kDecimals;
}

struct DecimalText {
    bool negative = false;
    std::string integer;  // without leading zeros; may be empty
    std::string decimals; // exactly kDecimals digits
};

bool IsDigit(char character) {
    return character >= '0' && character <= '9';
}

// Splits a text of the form -?digits with at most one point and at least one digit.
bool SplitDecimalText(std::string_view text, DecimalText& result, std::string& fraction) {
    result.negative = !text.empty() && text.front() == '-';
    if (result.negative)
        text.remove_prefix(1);
    const std::size_t point = text.find('.');
    const std::string_view integer = text.substr(0, point);
    const std::string_view rest =
        point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
    const auto all_digits = [](std::string_view part) {
        return std::all_of(part.begin(), part.end(), IsDigit);
    };
    if (!all_digits(integer) || !all_digits(rest) || integer.size() + rest.size() == 0)
        return false;
    result.integer = std::string(integer);
    fraction = std::string(rest);
    return true;
}

// Adds one unit of the last decimal, carrying through the integer part.
void IncrementLastDecimal(DecimalText& number) {
    std::string digits = number.integer + number.decimals;
    common::IncrementDigits(digits);
    number.integer = digits.substr(0, digits.size() - kDecimals);
    number.decimals = digits.substr(digits.size() - kDecimals);
}

// The number with exactly three decimals, rounded half away from zero on its digits.
bool ReadRoundedDecimal(std::string_view text, DecimalText& number) {
    std::string fraction;
    if (!SplitDecimalText(text, number, fraction))
        return false;
    const bool round_up = fraction.size() > kDecimals && fraction[kDecimals] >= '5';
    fraction.resize(kDecimals, '0');
    number.decimals = fraction;
    if (round_up)
        IncrementLastDecimal(number);
    RemoveLeadingZeros(number.integer);
    if (number.integer.empty())
        number.integer.push_back('0');
    return true;
}

std::uint8_t NibbleOf(char character) {
    return character == '-' ? kMinusNibble : static_cast<std::uint8_t>(character - '0');
}

} // namespace

std::string DecodeBcdNumber(std::span<const std::uint8_t> field) {
    std::string text = JoinBcdCharacters(field);
    InsertPoint(text, field.size() >= 2 ? IntegerPositions(field.size()) : 0);
    RemoveLeadingZeros(text);
    if (text.front() == '.')
        text.insert(text.begin(), '0');
    return text;
}

std::string DecodeBcdAngle(std::span<const std::uint8_t> field) {
    constexpr std::size_t kMinutesAndSeconds = 4;
    std::string text = JoinBcdCharacters(field);
    InsertPoint(text, text.size() >= kMinutesAndSeconds ? text.size() - kMinutesAndSeconds : 0);
    RemoveLeadingZeros(text);
    if (text.size() == 10)
        text.insert(text.begin(), '0');
    return text;
}

EncodeOutcome EncodeBcdNumber(std::string_view text, std::span<std::uint8_t> field) {
    if (field.size() < 2)
        return EncodeOutcome::eoNoRoom;
    DecimalText number;
    if (!ReadRoundedDecimal(text, number))
        return EncodeOutcome::eoNotANumber;
    const std::size_t positions = IntegerPositions(field.size());
    const std::size_t used = number.integer.size() + (number.negative ? 1 : 0);
    if (used > positions)
        return EncodeOutcome::eoOutOfRange;
    std::string characters(positions - used, '0');
    if (number.negative)
        characters += '-';
    characters += number.integer;
    characters += number.decimals;
    for (std::size_t i = 0; i < field.size(); ++i)
        field[i] = static_cast<std::uint8_t>(NibbleOf(characters[2 * i]) << 4 |
                                             NibbleOf(characters[2 * i + 1]));
    return EncodeOutcome::eoWritten;
}

} // namespace records
