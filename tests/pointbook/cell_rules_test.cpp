// Cell rules: which typed characters a column takes, and how a cell is rewritten or refused when
// left.
#include "pointbook/cell_rules.h"

#include <gtest/gtest.h>

using namespace pointbook;

namespace {
// Columns are numbered from 0: columns 0 and 4 follow the text rules, columns 1 to 3 the
// coordinate rules, so -1 and 5 are the nearest numbers outside.
constexpr int kName = 0, kN = 1, kE = 2, kZ = 3, kCode = 4;

// In rows that expect cvKeep or cvRefuse, written stays empty and is not compared.
struct CheckCase {
    std::string text;
    CellVerdict verdict;
    std::string written; // the cell's new text when replaced
};

// Runs the whole list once per column, so a rule shared by several columns is written down once.
// The checks are EXPECT ones: a failing case does not stop those after it.
void ExpectChecks(std::initializer_list<int> columns, const std::vector<CheckCase>& cases) {
    for (int column : columns) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.text + " in column " + std::to_string(column));
            const CellCheck check = CheckCellLeave(column, c.text);
            EXPECT_EQ(check.verdict, c.verdict);
            if (c.verdict == CellVerdict::cvReplace) {
                EXPECT_EQ(check.text, c.written);
            }
        }
    }
}
} // namespace

// Text columns take ASCII letters and digits; coordinate columns take digits, the point and the
// minus. The control codes listed, 0 to 31 and 127, pass in both kinds, so Backspace and Enter
// still work. From 128 on the listed characters are refused, even the full-width letter that looks
// like A.
TEST(AcceptsTypedCharacter, FiltersEachColumnByItsKind) {
    struct Case {
        char32_t character;
        bool name_or_code;
        bool coordinate;
    } cases[] = {
        {U'A', true, false},   {U'z', true, false},   {U'0', true, true},   {U'9', true, true},
        {U'.', false, true},   {U'-', false, true},   {U' ', false, false}, {U'_', false, false},
        {U'+', false, false},  {U'e', true, false},   {U'\b', true, true},  {U'\r', true, true},
        {0, true, true},       {31, true, true},      {127, true, true},    {128, false, false},
        {U'点', false, false}, {U'Ａ', false, false},
    };
    for (const auto& c : cases) {
        // Traced as a number, since a control character such as 8 would not be readable in the
        // failure message.
        SCOPED_TRACE(static_cast<unsigned>(c.character));
        EXPECT_EQ(AcceptsTypedCharacter(kName, c.character), c.name_or_code);
        EXPECT_EQ(AcceptsTypedCharacter(kCode, c.character), c.name_or_code);
        EXPECT_EQ(AcceptsTypedCharacter(kN, c.character), c.coordinate);
        EXPECT_EQ(AcceptsTypedCharacter(kE, c.character), c.coordinate);
        EXPECT_EQ(AcceptsTypedCharacter(kZ, c.character), c.coordinate);
    }
    // The digit 1 is good in all five columns, so a refusal here can come only from the column
    // number.
    EXPECT_FALSE(AcceptsTypedCharacter(5, U'1'));
    EXPECT_FALSE(AcceptsTypedCharacter(-1, U'1'));
}

// Fifteen significant digits are kept: 1234567.123456789 has sixteen and rounds to
// 1234567.12345679, and the binary error in 0.1 + 0.2 disappears. Exponents start at 1E15 upwards
// and below 0.00001 downwards, so 0.000012 is still plain while 0.000001 becomes 1E-6. Negative
// zero loses its sign.
TEST(FormatGeneral, WritesTheShortestTextOfFifteenDigits) {
    struct Case {
        double value;
        const char* expected;
    } cases[] = {
        {7.5, "7.5"},
        {12, "12"},
        {100, "100"},
        {-3.25, "-3.25"},
        {0.1, "0.1"},
        {9999999.999, "9999999.999"},
        {-999999.999, "-999999.999"},
        {1234567.123456789, "1234567.12345679"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3, "0.333333333333333"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E15"},
        {1.5e20, "1.5E20"},
        {0.00001, "0.00001"},
        {0.000012, "0.000012"},
        {0.000001, "1E-6"},
        {-0.0000015, "-1.5E-6"},
        {1.25e-10, "1.25E-10"},
        {0.0, "0"},
        {-0.0, "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatGeneral(c.value), c.expected) << c.value;
}

// Both ends of the range are allowed: -999999.999 and 9999999.999 are rewritten, while one more
// digit, as in 9999999.9991, is refused. Text that is empty or all blanks is kept and does not
// turn into 0.
TEST(CheckCellLeave, RewritesCoordinatesInGeneralFormat) {
    // The number is read as far as it makes sense: 12-3 stops before the second minus and gives
    // 12, and text with no number at its start, such as abc, gives 0.
    ExpectChecks({kN, kE, kZ}, {
                                   {"007.50", CellVerdict::cvReplace, "7.5"},
                                   {"12-3", CellVerdict::cvReplace, "12"},
                                   {"-", CellVerdict::cvReplace, "0"},
                                   {".", CellVerdict::cvReplace, "0"},
                                   {"-0", CellVerdict::cvReplace, "0"},
                                   {"-0.000", CellVerdict::cvReplace, "0"},
                                   {"abc", CellVerdict::cvReplace, "0"},
                                   {" 1.500 ", CellVerdict::cvReplace, "1.5"},
                                   {"0.0000001", CellVerdict::cvReplace, "1E-7"},
                                   {"9999999.999", CellVerdict::cvReplace, "9999999.999"},
                                   {"-999999.999", CellVerdict::cvReplace, "-999999.999"},
                                   {"10000000", CellVerdict::cvRefuse, ""},
                                   {"9999999.9991", CellVerdict::cvRefuse, ""},
                                   {"-1000000", CellVerdict::cvRefuse, ""},
                                   {"-999999.9991", CellVerdict::cvRefuse, ""},
                                   {"1e999", CellVerdict::cvRefuse, ""},
                                   {"", CellVerdict::cvKeep, ""},
                                   {"  \t", CellVerdict::cvKeep, ""},
                               });
}

// The length is measured without the outer blanks: two blanks, ABCDEFGHI and a blank come to 9
// bytes and are cut to 8, while ABCDEFGH between blanks counts as 8 and stays.
TEST(CheckCellLeave, CutsLongNamesAndCodesToEightBytes) {
    // The last two bytes form one character at positions 8 and 9. A plain cut after 8 bytes would
    // split it, so the result has to be 7 bytes long.
    const std::string half_character = "ABCDEFG\xB5\xE3"; // 7 letters and 点: 9 bytes
    ExpectChecks(
        {kName, kCode},
        {
            {"ABCDEFGHIJ", CellVerdict::cvReplace, "ABCDEFGH"},
            {"ABCDEFGH", CellVerdict::cvKeep, ""},
            {" ABC ", CellVerdict::cvKeep, ""}, // short enough: left untouched, blanks and all
            {"  ABCDEFGHI ", CellVerdict::cvReplace, "ABCDEFGH"},
            {"  ABCDEFGH  ", CellVerdict::cvKeep, ""},
            {half_character, CellVerdict::cvReplace, "ABCDEFG"}, // never half a character
            {"10000000000", CellVerdict::cvReplace, "10000000"}, // no range check on names
        });
}
