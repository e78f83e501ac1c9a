// The delimited line readers: worked records and the edge cases of fields, widths and ranges.
#include "pointbook/line_readers.h"

#include "common/number.h"
#include "common/text.h"
#include "exchange/case_name.h"
#include "pointbook/point_line.h"
#include "pointbook/point_table.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>

namespace {

using Reader = std::string (*)(std::string_view);

struct Case {
    const char* what;
    Reader reader;
    std::string line;
    std::string name, code, n, e, z;
};

std::ostream& operator<<(std::ostream& out, const Case& c) {
    return out << c.what;
}

class LineReader : public testing::TestWithParam<Case> {};

TEST_P(LineReader, GivesThePointLine) {
    const Case& c = GetParam();
    EXPECT_EQ(c.reader(c.line), pointbook::MakePointLine(c.name, c.code, c.n, c.e, c.z));
}

using pointbook::DelimitedLayout;
using pointbook::FieldRole;
using pointbook::ParseDelimitedLine;

// The four layouts of the comma-separated point files.
constexpr DelimitedLayout kPtsOrder{
    {FieldRole::frName, FieldRole::frE, FieldRole::frN, FieldRole::frZ, FieldRole::frCode}, false};
constexpr DelimitedLayout kSv300Order{
    {FieldRole::frName, FieldRole::frCode, FieldRole::frN, FieldRole::frE, FieldRole::frZ}, true};
constexpr DelimitedLayout kCassOrder{
    {FieldRole::frName, FieldRole::frCode, FieldRole::frE, FieldRole::frN, FieldRole::frZ}, false};
constexpr DelimitedLayout kCommaOrder{
    {FieldRole::frName, FieldRole::frCode, FieldRole::frN, FieldRole::frE, FieldRole::frZ}, false};

std::string ReadPts(std::string_view line) {
    return ParseDelimitedLine(line, kPtsOrder);
}
std::string ReadSv300(std::string_view line) {
    return ParseDelimitedLine(line, kSv300Order);
}
std::string ReadCass(std::string_view line) {
    return ParseDelimitedLine(line, kCassOrder);
}
std::string ReadComma(std::string_view line) {
    return ParseDelimitedLine(line, kCommaOrder);
}

const Case kSameRecord[] = {
    {"cass", ReadCass, "P1,TREE,120.456,350.123,45.600", "P1", "TREE", "350.123", "120.456",
     "45.600"},
    {"pts", ReadPts, "P1,120.456,350.123,45.600,TREE", "P1", "TREE", "350.123", "120.456",
     "45.600"},
    {"sv300", ReadSv300, "7,P1,TREE,350.123,120.456,45.600", "P1", "TREE", "350.123", "120.456",
     "45.600"},
    {"comma", ReadComma, "P1,TREE,350.123,120.456,45.600", "P1", "TREE", "350.123", "120.456",
     "45.600"},
};
INSTANTIATE_TEST_SUITE_P(OneRecordInEveryLayout, LineReader, testing::ValuesIn(kSameRecord),
                         exchange_testing::CaseName<Case>);

const Case kEdges[] = {
    {"blank line gives an empty record", ReadCass, "", "", "", "0", "0", "0"},
    {"blank pts line gives an empty record", ReadPts, "", "", "", "0", "0", "0"},
    {"blanks inside a comma-ended name are dropped", ReadComma, "P 12,C,1,2,3", "P12", "C", "1",
     "2", "3"},
    {"blanks inside a last-field name stay", ReadComma, "A B", "A B", "", "0", "0", "0"},
    {"blanks around a last-field name are trimmed", ReadComma, " A B ", "A B", "", "0", "0", "0"},
    {"a comma-ended name keeps its first 8 bytes", ReadComma, "ABCDEFGHIJ,C,1,2,3", "ABCDEFGH", "C",
     "1", "2", "3"},
    {"a comma-ended code keeps its first 8 bytes", ReadComma, "P,CODE12345,1,2,3", "P", "CODE1234",
     "1", "2", "3"},
    {"a long coordinate keeps 11 characters, then is range-checked", ReadComma,
     "P,C,12345678.901234,2,3", "P", "C", "0", "2", "3"},
    {"a long coordinate in range keeps 11 characters", ReadComma, "P,C,1234567.8901234,2,3", "P",
     "C", "1234567.890", "2", "3"},
    {"a 12-character last Z counts as missing", ReadCass, "P,C,1,2,123456.78901", "P", "C", "2",
     "1", "0"},
    {"an 11-character last Z is taken", ReadCass, "P,C,1,2,12345.78901", "P", "C", "2", "1",
     "12345.78901"},
    {"a 9-character last name counts as missing", ReadComma, "ABCDEFGHI", "", "", "0", "0", "0"},
    {"an 8-character last name is taken", ReadComma, "ABCDEFGH", "ABCDEFGH", "", "0", "0", "0"},
    {"an empty field between commas stays empty", ReadComma, "P,,,2,3", "P", "", "", "2", "3"},
    {"an empty field after the last comma stays empty", ReadComma, "P,C,1,2,", "P", "C", "1", "2",
     ""},
    {"a field missing altogether becomes 0", ReadComma, "P,C,1", "P", "C", "1", "0", "0"},
    {"10000000 before a comma stays", ReadComma, "P,C,10000000,2,3", "P", "C", "10000000", "2",
     "3"},
    {"10000000 as the last field becomes 0", ReadComma, "P,C,1,2,10000000", "P", "C", "1", "2",
     "0"},
    {"-1000000 before a comma stays", ReadComma, "P,C,-1000000,2,3", "P", "C", "-1000000", "2",
     "3"},
    {"-1000000 as the last field becomes 0", ReadComma, "P,C,1,2,-1000000", "P", "C", "1", "2",
     "0"},
    {"just above the top before a comma becomes 0", ReadComma, "P,C,10000000.1,2,3", "P", "C", "0",
     "2", "3"},
    {"just below the top as last field stays", ReadComma, "P,C,1,2,9999999.999", "P", "C", "1", "2",
     "9999999.999"},
    {"just below the bottom before a comma becomes 0", ReadComma, "P,C,-1000000.1,2,3", "P", "C",
     "0", "2", "3"},
    {"an exponent counts in the value", ReadComma, "P,C,2e7,1e3,3", "P", "C", "0", "1e3", "3"},
    {"blanks inside a number are skipped before the value is taken", ReadComma,
     "P,C,2 000 000 0,1,3", "P", "C", "0", "1", "3"},
    {"a text coordinate is taken unchanged", ReadComma, "Name,Code,North,East,Height", "Name",
     "Code", "North", "East", "Height"},
    {"a pts line without a code", ReadPts, "P1,120.456,350.123,45.600", "P1", "", "350.123",
     "120.456", "45.600"},
    {"a pts line ending with a comma after Z", ReadPts, "P1,120.456,350.123,45.600,", "P1", "",
     "350.123", "120.456", "45.600"},
    {"a pts line without a comma gives the name", ReadPts, "P1", "P1", "", "0", "0", "0"},
    {"a cass line without a comma gives the name", ReadCass, "STATION", "STATION", "", "0", "0",
     "0"},
    {"a long line without a comma gives nothing", ReadCass, "STATION12", "", "", "0", "0", "0"},
    {"an sv300 line without a comma has every field missing", ReadSv300, "P1", "", "", "0", "0",
     "0"},
    {"an empty sv300 line has every field missing", ReadSv300, "", "", "", "0", "0", "0"},
    {"an sv300 line of only a sequence number", ReadSv300, "1,", "", "", "0", "0", "0"},
    {"an sv300 line with a name only", ReadSv300, "1,P1", "P1", "", "0", "0", "0"},
    {"seven fields use the first five", ReadComma, "P,C,1,2,3,4,5", "P", "C", "1", "2", "3"},
    {"sv300 uses the five after the sequence number", ReadSv300, "1,P,C,1,2,3,4,5", "P", "C", "1",
     "2", "3"},
    {"a sixth field without a comma is ignored", ReadComma, "P,C,1,2,3,REST", "P", "C", "1", "2",
     "3"},
    {"an over-long fifth field before a comma is cut", ReadComma, "P,C,1,2,12345.6789012345,X", "P",
     "C", "1", "2", "12345.67890"},
    {"an instrument type 2 record padded with blanks", ReadComma,
     "P1      ,TREE    ,350.123    ,120.456    ,45.600     ", "P1", "TREE", "350.123", "120.456",
     "45.600"},
    {"a tab is no blank of a comma-ended field but is trimmed", ReadComma, "\tP,C,1,2,3", "P", "C",
     "1", "2", "3"},
    {"a GB2312 name reads whole", ReadComma, "\xB5\xE3\xBA\xC5\xD2\xBB,C,1,2,3",
     "\xB5\xE3\xBA\xC5\xD2\xBB", "C", "1", "2", "3"},
    {"a long GB2312 name keeps whole characters only", ReadComma,
     "A\xB5\xE3\xBA\xC5\xD2\xBB\xB6\xFE,C,1,2,3", "A\xB5\xE3\xBA\xC5\xD2\xBB", "C", "1", "2", "3"},
    {"a four-character GB2312 name fills 8 bytes", ReadComma,
     "\xB5\xE3\xBA\xC5\xD2\xBB\xB6\xFE\xC8\xFD,C,1,2,3", "\xB5\xE3\xBA\xC5\xD2\xBB\xB6\xFE", "C",
     "1", "2", "3"},
};
INSTANTIATE_TEST_SUITE_P(Edges, LineReader, testing::ValuesIn(kEdges),
                         exchange_testing::CaseName<Case>);

TEST(LineReaders, AlwaysGiveAFullPointLine) {
    for (const char* line : {"", ",", ",,,,,,,,", "\xB5", "a,\xB5,b", "1,2,3,4,5,6,7,8,9,0,1,2"})
        for (Reader reader : {ReadPts, ReadSv300, ReadCass, ReadComma})
            EXPECT_EQ(reader(line).size(), pointbook::kPointLineWidth) << line;
}

TEST(LineReaders, BlanksInAFieldThatACommaEndsChangeNothing) {
    // A field without blanks that fits is taken as it stands; with blanks, its other
    // characters are gathered one by one. Both must give the same point line and notes, for
    // random fields of names, GB2312 characters, numbers good, malformed and out of range.
    std::mt19937 random(20270103);
    const char* const kFields[] = {"P1",
                                   "TREE",
                                   "\xB5\xE3\xBA\xC5",
                                   "4321000.123",
                                   "-999999.5",
                                   "10000000",
                                   "10000000.01",
                                   "1e3",
                                   "12.3.4",
                                   "abc",
                                   "",
                                   "38512000.5",
                                   "ABCDEFGHI",
                                   "123456789012",
                                   "\xB5\xE3\xBA\xC5\xD2\xBB\xB6\xFE\xC8"};
    for (int round = 0; round < 20000; ++round) {
        std::string plain, blanked;
        const int fields = 1 + static_cast<int>(random() % 7);
        for (int f = 0; f < fields; ++f) {
            const std::string field = kFields[random() % std::size(kFields)];
            // Blanks between characters: a lead byte takes the byte after it, a blank too.
            std::string spread;
            for (std::size_t i = 0; i < field.size(); ++i) {
                while (random() % 4 == 0)
                    spread += ' ';
                spread += field[i];
                if (common::IsLeadByte(field[i]) && i + 1 < field.size())
                    spread += field[++i];
            }
            plain += field + ",";
            blanked += spread + ",";
        }
        const std::string last = random() % 2 ? "5.5" : "";
        plain += last;
        blanked += last;
        for (const DelimitedLayout* layout :
             {&kPtsOrder, &kSv300Order, &kCassOrder, &kCommaOrder}) {
            pointbook::LineNotes plain_notes, blanked_notes;
            EXPECT_EQ(ParseDelimitedLine(blanked, *layout, &blanked_notes),
                      ParseDelimitedLine(plain, *layout, &plain_notes))
                << blanked;
            EXPECT_EQ(blanked_notes.out_of_range, plain_notes.out_of_range) << blanked;
            EXPECT_EQ(blanked_notes.field_cut, plain_notes.field_cut) << blanked;
            EXPECT_EQ(blanked_notes.zoned_easting, plain_notes.zoned_easting) << blanked;
        }
    }
}

TEST(LineReaders, TheCoordinateRangeIsTheRangeOfTheNumberRead) {
    // Plain decimals are told by their integer part; every other text by its value. Both must
    // agree with the value ParseNumber reads, at the bounds and around them above all.
    std::vector<std::string> texts = {"10000000",
                                      "10000000.",
                                      "10000000.000",
                                      "10000000.0000001",
                                      "10000000.00000001",
                                      "9999999.99999999",
                                      "-1000000",
                                      "-1000000.0",
                                      "-1000000.0000001",
                                      "-999999.999999999",
                                      "00010000000.0001",
                                      "0",
                                      "-0",
                                      "-",
                                      ".",
                                      "-.5",
                                      ".5",
                                      "5.",
                                      "",
                                      "+5",
                                      "1e7",
                                      "1e8",
                                      "12.3.4",
                                      " 5",
                                      "5 ",
                                      "10000001",
                                      "-1000001",
                                      "123456789012345",
                                      "1234567890123456",
                                      "4321000.123",
                                      "00010000000",
                                      "00010000000.0",
                                      "-0001000000.0",
                                      "0009999999.99",
                                      "-0000999999",
                                      "000000000000000",
                                      "10000000.000001",
                                      "inf",
                                      "nan",
                                      "0x10"};
    std::mt19937 random(20270103);
    const std::string digits = "0123456789";
    for (int i = 0; i < 20000; ++i) {
        std::string text = random() % 4 == 0 ? "-" : "";
        const std::size_t whole = random() % 10;
        for (std::size_t d = 0; d < whole; ++d)
            text += random() % 3 == 0 ? (random() % 2 ? '1' : '0') : digits[random() % 10];
        if (random() % 2) {
            text += '.';
            const std::size_t fraction = random() % 9;
            for (std::size_t d = 0; d < fraction; ++d)
                text += random() % 2 ? '0' : digits[random() % 10];
        }
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        const double value = common::ParseNumber(text);
        EXPECT_EQ(pointbook::IsInCoordinateRange(text, pointbook::CoordinateBounds::cbIncluded),
                  value >= pointbook::kLowestCoordinate && value <= pointbook::kHighestCoordinate)
            << text;
        EXPECT_EQ(pointbook::IsInCoordinateRange(text, pointbook::CoordinateBounds::cbExcluded),
                  value > pointbook::kLowestCoordinate && value < pointbook::kHighestCoordinate)
            << text;
    }
}

// Random lines of every shape the readers meet: good and malformed numbers, the bounds and
// around them, signs and points in odd places, blanks, tabs and control bytes, GB2312 and
// invalid bytes, fields too long, from none to seven commas, short lines and lines around the
// 64 bytes the one-pass view takes.
std::string RandomDelimitedLine(std::mt19937& random) {
    static const char* const kFields[] = {"P1",
                                          "TREE",
                                          "",
                                          " ",
                                          " P 2 ",
                                          "\tX",
                                          "X\t",
                                          "\x01",
                                          "\x7F",
                                          "ABCDEFGH",
                                          "ABCDEFGHI",
                                          "\xB5\xE3\xBA\xC5",
                                          "A\xB5\xE3\xBA\xC5\xD2\xBB\xB6",
                                          "\xB5",
                                          "\xFF\xFE",
                                          "4321840.188",
                                          "512394.383",
                                          "78.310",
                                          "0",
                                          "-0",
                                          "5.",
                                          ".5",
                                          "-.5",
                                          "-",
                                          ".",
                                          "-.",
                                          "--5",
                                          "5-",
                                          "1.2.3",
                                          "+5",
                                          "1e3",
                                          "2E7",
                                          "9999999.999",
                                          "10000000",
                                          "10000000.0",
                                          "10000000.01",
                                          "00000001",
                                          "0009999999",
                                          "-999999.999",
                                          "-1000000",
                                          "-1000000.0",
                                          "-1000000.1",
                                          "-0000999999",
                                          "1234567.8901234",
                                          "12345678.901",
                                          "123456789012",
                                          "38512394.383",
                                          "1/2",
                                          "1:2",
                                          "inf",
                                          "North"};
    std::string line;
    const int fields = static_cast<int>(random() % 8);
    for (int f = 0; f < fields; ++f) {
        if (f > 0)
            line += ',';
        line += kFields[random() % std::size(kFields)];
    }
    if (random() % 10 == 0)
        line += std::string(random() % 40, random() % 2 ? '7' : ',');
    return line;
}

TEST(LineReaders, AShortLineOfPlainFieldsReadsAsFieldByField) {
    // A short line without blanks whose fields fit and whose coordinates lie in range is viewed
    // in one pass over its commas; every other line is read field by field. Both ways must give
    // the same point line and notes for every line.
    std::mt19937 random(20270103);
    for (int round = 0; round < 100000; ++round) {
        const std::string line = RandomDelimitedLine(random);
        for (const DelimitedLayout* layout :
             {&kPtsOrder, &kSv300Order, &kCassOrder, &kCommaOrder}) {
            pointbook::LineNotes notes, by_fields_notes;
            notes.field_cut = true; // what an earlier line left is not told again
            ASSERT_EQ(ParseDelimitedLine(line, *layout, &notes),
                      pointbook::ParseDelimitedLineByFields(line, *layout, &by_fields_notes))
                << line;
            EXPECT_EQ(notes.out_of_range, by_fields_notes.out_of_range) << line;
            EXPECT_EQ(notes.field_cut, by_fields_notes.field_cut) << line;
            EXPECT_EQ(notes.rounded, by_fields_notes.rounded) << line;
            EXPECT_EQ(notes.zoned_easting, by_fields_notes.zoned_easting) << line;
        }
    }
}

TEST(LineReaders, ARecordRowReadFromTheLineIsWhatTheTableWritesBackOfItsPointLine) {
    std::mt19937 random(20270104);
    for (int round = 0; round < 100000; ++round) {
        const std::string line = RandomDelimitedLine(random);
        for (const DelimitedLayout* layout :
             {&kPtsOrder, &kSv300Order, &kCassOrder, &kCommaOrder}) {
            pointbook::LineNotes row_notes, line_notes;
            // A row is written in its place or not at all.
            std::string row(pointbook::kPointLineWidth, '#');
            std::string written;
            const bool record =
                pointbook::PutDelimitedRecordRow(row.data(), line, *layout, &row_notes);
            ASSERT_EQ(record, pointbook::AppendRecordRowLine(
                                  written, ParseDelimitedLine(line, *layout, &line_notes)))
                << line;
            EXPECT_EQ(row, record ? written : std::string(pointbook::kPointLineWidth, '#')) << line;
            EXPECT_EQ(row_notes.out_of_range, line_notes.out_of_range) << line;
            EXPECT_EQ(row_notes.field_cut, line_notes.field_cut) << line;
            EXPECT_EQ(row_notes.zoned_easting, line_notes.zoned_easting) << line;
        }
    }
}

TEST(LineReaders, AppendAfterWhatTheBufferHolds) {
    std::string buffer = "kept";
    pointbook::AppendDelimitedPointLine(buffer, "P1,TREE,1,2,3", kCommaOrder);
    EXPECT_EQ(buffer, "kept" + ParseDelimitedLine("P1,TREE,1,2,3", kCommaOrder));
}

} // namespace
