// An R12 drawing's summary gathered from point lines as read: what the rows they write give it,
// rows left out and failures alike.
#include "exchange/gis_writers.h"
#include "pointbook/point_line.h"
#include "pointbook/point_table.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using pointbook::MakePointLine;

namespace {

// Coordinate texts of every shape a point line's eleven characters hold: three decimals of
// every length, signs, leading zeros, other numbers of decimals, exponents, the edges around
// a label's zero, and bytes that make no number.
std::vector<std::string> CoordinateTexts(std::mt19937& random, int count) {
    std::vector<std::string> texts = {
        "0.000",       "-0.000",
        "0.500",       "-0.500",
        "-0.499",      "-0.501",
        "-0.100",      "0.001",
        "-0.001",      "7.000",
        "07.000",      "00.000",
        "1.0000",      "1.00",
        "1",           "-.500",
        ".500",        "+1.000",
        "5.",          "1e3",
        "-1E-3",       "0.0005",
        "-9.9995",     "99999999.9",
        "9999999.999", "-999999.999",
        "1234567.891", "12345678901",
        "-1234567890", "1e10",
        "4321840.188", "512394.383",
        "78.310",      "-0",
        "0",           "-",
        ".",           "",
        "1.2.3",       "0x10",
        "inf",         "nan",
        "1 2",         "1.00a",
        "a.000",       "1:000",
        "1/000",       "\xB5\xE3.000",
    };
    const std::string odd = "/:. +-eE\x80\xFF";
    for (int i = 0; i < count; ++i) {
        std::string text = random() % 3 == 0 ? "-" : "";
        const int whole = static_cast<int>(random() % 9);
        for (int d = 0; d < whole; ++d)
            text +=
                static_cast<char>('0' + (d == 0 && whole > 1 ? 1 + random() % 9 : random() % 10));
        if (whole == 0)
            text += '0';
        text += '.';
        const int decimals = random() % 5 == 0 ? static_cast<int>(random() % 6) : 3;
        for (int d = 0; d < decimals; ++d)
            text += static_cast<char>('0' + random() % 10);
        if (random() % 20 == 0)
            text[random() % text.size()] = odd[random() % odd.size()];
        if (random() % 30 == 0)
            text.insert(text.begin() + static_cast<long>(random() % text.size()), '0');
        texts.push_back(text);
    }
    return texts;
}

// The summary of lines as read, each adding the row it makes, is the summary of the rows
// written: rows without a name, N or E left out, an empty Z taken as 0.000, the same failures.
TEST(DxfDrawingSummary, TakesFromALineAsReadWhatItsRowWrittenGives) {
    std::mt19937 random(5);
    const std::vector<std::string> texts = CoordinateTexts(random, 500);
    const std::string bytes = "P1.-9 \t\x01\xB5\xE3";
    exchange::DxfDrawingSummary from_lines, from_rows;
    for (int round = 0; round < 20000; ++round) {
        std::string line = MakePointLine(
            round % 11 ? "P" + std::to_string(round % 1000) : "", round % 5 ? "tree" : "\xB5\xE3",
            texts[random() % texts.size()], texts[random() % texts.size()],
            round % 7 ? texts[random() % texts.size()] : "");
        for (int c = static_cast<int>(random() % 3); c > 0; --c)
            line[random() % line.size()] = bytes[random() % bytes.size()];
        if (round % 13 == 0)
            line.resize(random() % (line.size() + 1));
        std::string row, line_error, row_error;
        const bool line_added = from_lines.AddRecordRow(line, line_error);
        const bool row_added =
            !pointbook::AppendRecordRowLine(row, line) || from_rows.Add(row, row_error);
        ASSERT_EQ(line_added, row_added) << line;
        EXPECT_EQ(line_error, row_error) << line;
    }
    EXPECT_TRUE(from_lines.any);
    EXPECT_EQ(from_lines.any, from_rows.any);
    EXPECT_EQ(from_lines.layers, from_rows.layers);
    const double from_line_values[] = {from_lines.min_e, from_lines.min_n, from_lines.min_z,
                                       from_lines.max_e, from_lines.max_n, from_lines.max_z};
    const double from_row_values[] = {from_rows.min_e, from_rows.min_n, from_rows.min_z,
                                      from_rows.max_e, from_rows.max_n, from_rows.max_z};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(from_line_values[i], from_row_values[i]) << i;
}

} // namespace
