// The instrument character table and the text field codec.
#include "records/instrument_text.h"

#include "common/text.h"

namespace records {
namespace {

constexpr std::array<InstrumentChar, 75> BuildInstrumentCharTable() {
    std::array<InstrumentChar, 75> table{};
    std::size_t next = 0;
    for (int letter = 0; letter < 26; ++letter)
        table[next++] = {static_cast<char>('A' + letter), static_cast<std::uint8_t>(11 + letter)};
    for (int letter = 0; letter < 26; ++letter)
        table[next++] = {static_cast<char>('a' + letter), static_cast<std::uint8_t>(37 + letter)};
    for (int digit = 0; digit < 10; ++digit)
        table[next++] = {static_cast<char>('0' + digit), static_cast<std::uint8_t>(digit)};
    constexpr InstrumentChar kSigns[] = {
        {'.', 10}, {'-', 63},  {'+', 67},  {'*', 70},  {'#', 74},  {'$', 97},           {'&', 98},
        {'@', 99}, {'!', 100}, {'_', 101}, {'/', 102}, {'%', 103}, {' ', kPaddingCode},
    };
    for (const InstrumentChar& sign : kSigns)
        table[next++] = sign;
    return table;
}

char CharacterOfCode(std::uint8_t code) {
    for (const InstrumentChar& entry : InstrumentCharTable) {
        if (entry.code == code)
            return entry.character;
    }
    return '#';
}

std::uint8_t CodeOfCharacter(char character) {
    for (const InstrumentChar& entry : InstrumentCharTable) {
        if (entry.character == character)
            return entry.code;
    }
    return kUnknownCharCode;
}

} // namespace

const std::array<InstrumentChar, 75> InstrumentCharTable = BuildInstrumentCharTable();

std::string DecodeInstrumentText(std::span<const std::uint8_t> field) {
    std::string text;
    text.reserve(field.size());
    for (const std::uint8_t code : field)
        text += CharacterOfCode(code);
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

void EncodeInstrumentText(std::string_view text, std::span<std::uint8_t> field) {
    std::size_t position = 0;
    for (std::size_t i = 0; i < text.size() && position < field.size(); ++i) {
        if (common::IsLeadByte(static_cast<unsigned char>(text[i]))) {
            field[position++] = kUnknownCharCode;
            if (i + 1 < text.size() && position < field.size()) {
                field[position++] = kUnknownCharCode;
                ++i;
            }
            continue;
        }
        field[position++] = CodeOfCharacter(text[i]);
    }
    for (; position < field.size(); ++position)
        field[position] = kPaddingCode;
}

} // namespace records
