// An R12 drawing's records and summary against what the numbers' values give: each record as
// its groups written one by one from the values ParseNumber reads (AppendFixed's three
// decimals where a value is written), whatever the coordinates' texts, the label's offset and
// the text height; the summary gathered from lines as read as it is from the rows they write.
#include "common/number.h"
#include "exchange/gis_writers.h"
#include "exchange/point_line_marks.h"
#include "pointbook/point_line.h"
#include "pointbook/point_table.h"
#include "pointbook/read_notices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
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

std::string Fixed(double value) {
    std::string out;
    common::AppendFixed(out, value, 3);
    return out;
}

std::string Group(const std::string& code, const std::string& value) {
    return code + "\r\n" + value + "\r\n";
}

// The record of a point whose coordinates are numbers, group by group from their values.
std::string GroupsOf(const std::string& line, const exchange::DxfDrawingOptions& options) {
    const std::string name = pointbook::GetPointName(line), n = pointbook::GetPointN(line),
                      e = pointbook::GetPointE(line), z = pointbook::GetPointZ(line);
    const std::string layer = exchange::DxfLayerName(pointbook::GetPointCode(line));
    const double n_value = common::ParseNumber(n), e_value = common::ParseNumber(e),
                 z_value = common::ParseNumber(z);
    std::string out =
        Group("0", "POINT") + Group("8", layer) + Group("10", e) + Group("20", n) + Group("30", z);
    const auto label = [&](double label_n, const std::string& text) {
        out += Group("0", "TEXT") + Group("8", layer) +
               Group("10", Fixed(e_value + options.label_offset)) + Group("20", Fixed(label_n)) +
               Group("30", Fixed(z_value)) + Group("40", Fixed(options.text_height)) +
               Group("1", text);
    };
    label(n_value, name);
    if (options.height_label)
        label(n_value - options.label_offset - options.text_height, z);
    return out;
}

// Whether a field of the line, as it is read (trimmed), holds a control byte or DEL, which a
// drawing refuses.
bool HoldsControlByte(const std::string& line) {
    for (const std::string& field :
         {pointbook::GetPointName(line), pointbook::GetPointCode(line), pointbook::GetPointN(line),
          pointbook::GetPointE(line), pointbook::GetPointZ(line)})
        if (std::any_of(field.begin(), field.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }))
            return true;
    return false;
}

bool IsNumber(const std::string& text) {
    return exchange::ReadCoordinate(text).has_value();
}

TEST(DxfR12Records, AreTheGroupsOfTheCoordinatesValues) {
    std::mt19937 random(20270103);
    const std::vector<std::string> texts = CoordinateTexts(random, 3000);
    const std::string codes[] = {"TREE", "tree", "", "\xB5\xC0\xC2\xB7", "a b", "\xB5"};
    // Each easting with other coordinates at random, and with plain ones; some lines short or
    // long, or with a control byte.
    std::vector<std::string> lines;
    const std::string control = "\x01\x1F\x7F\t";
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string& code = codes[i % std::size(codes)];
        std::string line =
            MakePointLine("P" + std::to_string(i), code, texts[random() % texts.size()], texts[i],
                          texts[random() % texts.size()]);
        if (i % 29 == 0)
            line[random() % line.size()] = control[random() % control.size()];
        if (i % 31 == 0)
            line.resize(line.size() - 1 - random() % 4);
        if (i % 37 == 0)
            line += "XY";
        lines.push_back(line);
        lines.push_back(MakePointLine("P", code, "-1.000", texts[i], "0.000"));
    }
    const double offsets[] = {0.5,   0.1,           -0.0,         0.0, -0.5, 0.0005, 123.4567,
                              1e300, -99999999.999, 99999999.999, 1e8, -1e8, 0.001};
    const double heights[] = {1.0, 2.5, 0.0005, 1e300};
    for (const double offset : offsets)
        for (const double height : heights)
            for (const bool height_label : {false, true}) {
                exchange::DxfDrawingOptions options;
                options.label_offset = offset;
                options.text_height = height;
                options.height_label = height_label;
                const exchange::DxfDrawingStyle style(options);
                for (const std::string& line : lines) {
                    std::string out = "before", error;
                    const bool written = exchange::AppendDxfR12Point(out, line, style, error);
                    const bool numbers = IsNumber(pointbook::GetPointN(line)) &&
                                         IsNumber(pointbook::GetPointE(line)) &&
                                         IsNumber(pointbook::GetPointZ(line));
                    const double e = common::ParseNumber(pointbook::GetPointE(line));
                    const double n = common::ParseNumber(pointbook::GetPointN(line));
                    const bool finite =
                        std::isfinite(e + offset) && std::isfinite(n - offset - height);
                    ASSERT_EQ(written, numbers && finite && !HoldsControlByte(line))
                        << line << " " << offset << " " << error;
                    if (written)
                        ASSERT_EQ(out, "before" + GroupsOf(line, options))
                            << line << " offset " << offset << " height " << height;
                    else
                        EXPECT_FALSE(error.empty());
                }
            }
}

// A coordinate's value bit for bit as ParseNumber reads it (the sign of a zero too), and the
// texts that are no number refused, naming the field.
TEST(DxfR12Records, ReadCoordinatesAsParseNumberReadsThem) {
    std::mt19937 random(7);
    const std::vector<std::string> texts = CoordinateTexts(random, 20000);
    const auto bits = [](double value) {
        std::uint64_t word;
        std::memcpy(&word, &value, sizeof word);
        return word;
    };
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string line =
            MakePointLine("Q", "", texts[i], texts[(i + 1) % texts.size()], "1.000");
        const std::string n = pointbook::GetPointN(line), e = pointbook::GetPointE(line);
        std::string error;
        const auto point = exchange::ReadPointCoordinates(line, error);
        ASSERT_EQ(point.has_value(), IsNumber(n) && IsNumber(e)) << line;
        if (point) {
            EXPECT_EQ(bits(point->n), bits(common::ParseNumber(n))) << n;
            EXPECT_EQ(bits(point->e), bits(common::ParseNumber(e))) << e;
        } else {
            EXPECT_EQ(error.rfind(IsNumber(n) ? "point 'Q': E '" : "point 'Q': N '", 0), 0u)
                << error;
        }
    }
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

// A run of records is what its lines give one by one, up to the first that cannot be written.
TEST(DxfR12Records, OfARunAreThoseOfItsLinesOneByOne) {
    std::mt19937 random(17);
    const std::vector<std::string> texts = CoordinateTexts(random, 400);
    const exchange::DxfDrawingStyle style(exchange::DxfDrawingOptions{});
    std::string rows, one_by_one = "head", one_by_one_error;
    std::vector<std::size_t> ends;
    bool failed = false;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string line =
            MakePointLine("P" + std::to_string(i), "TREE", texts[i], "512394.383", "1.000");
        rows += line;
        ends.push_back(rows.size());
        if (!failed)
            failed = !exchange::AppendDxfR12Point(one_by_one, line, style, one_by_one_error);
    }
    ASSERT_TRUE(failed);
    std::string run = "head", run_error;
    EXPECT_FALSE(exchange::AppendDxfR12Points(run, {rows, ends}, style, run_error));
    EXPECT_EQ(run, one_by_one);
    EXPECT_EQ(run_error, one_by_one_error);
}

// A job file's lines as read draw what the rows they make draw, line by line: rows without a
// name, N or E told as dropped lines, an empty Z taken as 0.000, control bytes in the columns no
// field takes, the same failures with the same texts, whatever the drawing's options.
TEST(DxfR12Records, OfJobLinesAreThoseOfTheRowsTheyMake) {
    std::mt19937 random(11);
    const std::vector<std::string> texts = CoordinateTexts(random, 500);
    const std::string bytes = "P1.-9 \t\x01\x7F\xB5\xE3";
    const std::string names[] = {"", "P1", "12345678", "\xB5\xE3\xB5\xE3", "a b", "1234567\xB5"};
    std::vector<exchange::DxfDrawingOptions> options(4);
    options[1].height_label = true;
    options[2].label_offset = 1e308;
    options[3].text_height = 0.0005;
    options[3].label_offset = -0.5;
    for (const exchange::DxfDrawingOptions& option : options) {
        const exchange::DxfDrawingStyle style(option);
        pointbook::NoticeTally from_lines, from_rows;
        for (std::size_t round = 0; round < 20000; ++round) {
            std::string line = MakePointLine(
                names[random() % std::size(names)], names[random() % std::size(names)],
                texts[random() % texts.size()], texts[random() % texts.size()],
                round % 7 ? texts[random() % texts.size()] : "");
            for (int c = static_cast<int>(random() % 3); c > 0; --c)
                line[random() % line.size()] = bytes[random() % bytes.size()];
            if (round % 5 == 0) // the columns between the fields and after the last
                line[std::array{8, 17, 29, 41, 53}[random() % 5]] = bytes[random() % bytes.size()];
            if (round % 13 == 0)
                line.resize(random() % (line.size() + 1));
            if (round % 17 == 0)
                line += bytes[random() % bytes.size()];
            const std::string_view lines[] = {line};
            std::string drawn = "head", drawn_error, row_drawn = "head", row_error;
            const bool drawn_ok = exchange::AppendDxfR12RecordRows(drawn, lines, round + 1, style,
                                                                   from_lines, drawn_error);
            char row[pointbook::kPointLineWidth];
            bool row_ok = true;
            if (!pointbook::PutRecordRow(row, exchange::ViewMarkedFields(line)))
                from_rows.Add(pointbook::NoticeKind::nkLineDropped, round + 1);
            else
                row_ok =
                    exchange::AppendDxfR12Point(row_drawn, {row, sizeof row}, style, row_error);
            ASSERT_EQ(drawn_ok, row_ok) << line;
            EXPECT_EQ(drawn, row_drawn) << line;
            EXPECT_EQ(drawn_error, row_error) << line;
        }
        const auto& dropped = from_lines.Of(pointbook::NoticeKind::nkLineDropped);
        EXPECT_GT(dropped.count, 0u);
        EXPECT_EQ(dropped.count, from_rows.Of(pointbook::NoticeKind::nkLineDropped).count);
        EXPECT_EQ(dropped.first_line,
                  from_rows.Of(pointbook::NoticeKind::nkLineDropped).first_line);
    }
}

// A run of a job file's lines is what they draw one by one, up to the first that cannot be
// written; the lines dropped are counted from the run's first line's number.
TEST(DxfR12Records, OfARunOfJobLinesAreThoseOfItsLinesOneByOne) {
    std::mt19937 random(19);
    const std::vector<std::string> texts = CoordinateTexts(random, 400);
    const exchange::DxfDrawingStyle style(exchange::DxfDrawingOptions{});
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < texts.size(); ++i)
        lines.push_back(MakePointLine(i % 9 == 4 ? "" : "P" + std::to_string(i), "TREE", texts[i],
                                      "512394.383", i % 3 ? "1.000" : ""));
    const std::vector<std::string_view> views(lines.begin(), lines.end());
    std::string one_by_one = "head", one_by_one_error;
    pointbook::NoticeTally one_by_one_notices;
    bool failed = false;
    for (std::size_t i = 0; i < views.size() && !failed; ++i)
        failed = !exchange::AppendDxfR12RecordRows(one_by_one, {&views[i], 1}, 100 + i, style,
                                                   one_by_one_notices, one_by_one_error);
    ASSERT_TRUE(failed);
    std::string run = "head", run_error;
    pointbook::NoticeTally run_notices;
    EXPECT_FALSE(exchange::AppendDxfR12RecordRows(run, views, 100, style, run_notices, run_error));
    EXPECT_EQ(run, one_by_one);
    EXPECT_EQ(run_error, one_by_one_error);
    const auto& dropped = run_notices.Of(pointbook::NoticeKind::nkLineDropped);
    EXPECT_EQ(dropped.count, one_by_one_notices.Of(pointbook::NoticeKind::nkLineDropped).count);
    EXPECT_EQ(dropped.first_line, 104u);
}

} // namespace
