// The number reader: the classic text-to-number rules whatever the user's locale, and digit
// carries.
#include "common/number.h"

#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using common::ParseNumber;

TEST(ParseNumber, FollowsTheClassicRules) {
    struct Case {
        const char* text;
        double expected;
    } cases[] = {
        {"12.5", 12.5}, {"  -3.25xyz", -3.25},
        {"+7", 7},      {"007.50", 7.5},
        {"12-3", 12},   {"-", 0},
        {"", 0},        {".5", 0.5},
        {"5.", 5},      {"1e3", 1000},
        {"1E-2", 0.01}, {"1e", 1},
        {"1e+", 1},     {"\t\n 42", 42},
        {"abc", 0},     {"- 5", 0},
        {"inf", 0},     {"nan", 0},
        {"0x10", 0},    {"1.2.3", 1.2},
        {"1e-400", 0},  {"9999999.999", 9999999.999},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(ParseNumber(c.text), c.expected) << c.text;
}

TEST(ParseNumber, ExponentOverflowGivesInfinity) {
    EXPECT_EQ(ParseNumber("1e999"), INFINITY);
    EXPECT_EQ(ParseNumber("-2e99999999999999"), -INFINITY);
    EXPECT_EQ(ParseNumber("0e999"), 0);
}

TEST(ParseNumber, IgnoresTheUserLocale) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    std::string saved = previous ? previous : "C";
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "fr_FR.UTF-8")) {
        EXPECT_DOUBLE_EQ(ParseNumber("1.5"), 1.5);
    }
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_DOUBLE_EQ(ParseNumber("1,5"), 1);
}

// Short plain decimals are read without from_chars; they must give the very same double.
TEST(ParseNumber, GivesShortDecimalsTheCorrectlyRoundedDouble) {
    const auto reference = [](const std::string& text) {
        double value = 0;
        const char* first = text.data() + (text[0] == '+' ? 1 : 0);
        std::from_chars(first, text.data() + text.size(), value);
        return value;
    };
    std::vector<std::string> texts = {"0.1",
                                      "0.3",
                                      "-0.000",
                                      "9007199254.740",
                                      "123456789012345",
                                      "0.000000000000001",
                                      "1234567.8901234",
                                      "3380000.9999",
                                      "+500000.001",
                                      "999999999999999.",
                                      ".000000000000009"};
    std::mt19937_64 random(20270102);
    for (int i = 0; i < 20000; ++i) {
        const int digits = 1 + static_cast<int>(random() % 15);
        std::string text = std::to_string(random() % 10);
        for (int d = 1; d < digits; ++d)
            text += static_cast<char>('0' + random() % 10);
        text.insert(random() % (text.size() + 1), ".");
        if (random() % 2)
            text.insert(0, "-");
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        const double expected = reference(text);
        const double value = ParseNumber(text);
        EXPECT_EQ(std::memcmp(&value, &expected, sizeof value), 0) << text;
    }
}

// The fast path of the fixed format must write what to_chars writes, byte for byte.
TEST(AppendFixed, WritesWhatToCharsWrites) {
    std::vector<double> values = {
        0.0,      -0.0,      0.0625,      -0.0625,     0.0005,
        2.5,      -2.5,      1e-9,        -1e-9,       3380000.9995,
        1e12,     1e13,      123456.7895, 5e-324,      1.7976931348623157e308,
        INFINITY, -INFINITY, NAN,         499999.9995, 0.1};
    std::mt19937_64 random(102);
    std::uniform_real_distribution<double> coordinate(-1e7, 1e7);
    for (int i = 0; i < 20000; ++i) {
        values.push_back(coordinate(random));
        // Values on a millimetre and half-millimetre grid, where the rounding is closest.
        values.push_back(std::round(coordinate(random) * 2000) / 2000);
    }
    for (const double value : values) {
        for (int decimals = 0; decimals <= 8; ++decimals) {
            char buffer[400];
            const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                              std::chars_format::fixed, decimals);
            std::string text;
            common::AppendFixed(text, value, decimals);
            EXPECT_EQ(text, std::string(buffer, result.ptr)) << value << " " << decimals;
        }
    }
}

TEST(ParseNumberPrefix, TellsHowFarTheNumberReaches) {
    EXPECT_EQ(common::ParseNumberPrefix("  12.5abc").length, 6u);
    EXPECT_EQ(common::ParseNumberPrefix("x").length, 0u);
}

TEST(IncrementDigits, CarriesLeftwards) {
    struct Case {
        std::string digits, expected;
    } cases[] = {{"0", "1"}, {"0999", "1000"}, {"99", "100"}, {"1234", "1235"}, {"", "1"}};
    for (auto c : cases) {
        common::IncrementDigits(c.digits);
        EXPECT_EQ(c.digits, c.expected);
    }
}
