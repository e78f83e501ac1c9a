// Headed comma text read into point lines: columns by header name or by --columns, RFC 4180
// quoting, UTF-8 names re-encoded to GB2312, and files written by GDAL and by a spreadsheet
// (byte-order mark, Chinese headers) read back to the same point lines.
#include "exchange/gis_writers.h"
#include "exchange/headed_csv_reader.h"
#include "exchange/text_encoding.h"
#include "pointbook/point_line.h"
#include "support/run_command.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

using exchange::FieldRole;
using exchange::TextEncoding;
using pointbook::MakePointLine;
using testing_support::Quoted;
using testing_support::ReadBytes;
using testing_support::RunCommand;
using testing_support::TempDir;
using testing_support::WriteBytes;

namespace {

const std::string kControlPoint = "\xBF\xD8\xD6\xC6\xB5\xE3\x33"; // 控制点3 in GB2312
const std::string kRoad = "\xB5\xC0\xC2\xB7";                     // 道路

// The point lines of a whole headed file read as `encoding`.
std::vector<std::string> ReadAll(const std::string& text, TextEncoding encoding,
                                 const std::string& columns_option = "") {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    const auto columns = columns_option.empty() ? exchange::ReadCsvHeader(lines[0], encoding)
                                                : exchange::ParseCsvColumns(columns_option);
    EXPECT_TRUE(columns.columns) << columns.error;
    if (!columns.columns)
        return {};
    std::vector<std::string> points;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const auto record =
            exchange::ReadHeadedCsvRecord(lines[i], *columns.columns, encoding, i + 1);
        EXPECT_EQ(record.error, "");
        points.push_back(record.point_line);
    }
    return points;
}

TEST(HeadedCsv, FindsItsColumnsByHeaderNameInAnyOrder) {
    const struct {
        std::string header;
        std::array<int, 5> columns; // name, code, N, E, Z
    } cases[] = {
        {"name,code,N,E,Z", {0, 1, 2, 3, 4}},
        {"\xEF\xBB\xBFPoint,Easting,Northing,Elevation,Code", {0, 4, 2, 1, 3}},
        {"点号,东,北,高程,特征码", {0, 4, 2, 1, 3}},
        {"点名, 编码 ,北,东,H", {0, 1, 2, 3, 4}},
        {"\"E\",\"N\",\"NAME\",\"extra\"", {2, -1, 1, 0, -1}},
        {"PtName,Desc,北坐标,东坐标,Height", {0, 1, 2, 3, 4}},
        {"ID,Description,N,E,Alt,code", {0, 5, 2, 3, 4}}, // a plain "code" before "description"
        {"点名,代码,N,E,高度", {0, 1, 2, 3, 4}},
        {"Name,N,E,Elev,Altitude", {0, -1, 1, 2, 3}},
    };
    for (const auto& c : cases) {
        const auto result = exchange::ReadCsvHeader(c.header, TextEncoding::teUtf8);
        ASSERT_TRUE(result.columns) << c.header << ": " << result.error;
        EXPECT_EQ(result.columns->column_of, c.columns) << c.header;
    }
    // A GB2312 header is found alike.
    const auto gb =
        exchange::ReadCsvHeader("\xB5\xE3\xBA\xC5,\xB1\xB1,\xB6\xAB", TextEncoding::teGb2312);
    ASSERT_TRUE(gb.columns) << gb.error;
    EXPECT_EQ(gb.columns->Of(FieldRole::frE), 2);
}

TEST(HeadedCsv, RefusesColumnsNamedOnlyXAndYUntilTheyAreGiven) {
    const auto refused = exchange::ReadCsvHeader("name,X,Y,Z", TextEncoding::teUtf8);
    EXPECT_FALSE(refused.columns);
    EXPECT_NE(refused.error.find("X and Y"), std::string::npos) << refused.error;
    EXPECT_NE(refused.error.find("--columns"), std::string::npos) << refused.error;
    EXPECT_FALSE(exchange::ReadCsvHeader("a,b,c", TextEncoding::teUtf8).columns);

    const auto given = exchange::ParseCsvColumns("name,E,N,Z");
    ASSERT_TRUE(given.columns) << given.error;
    EXPECT_EQ(given.columns->Of(FieldRole::frN), 2);
    EXPECT_EQ(exchange::ParseCsvColumns("name,-,N,E").columns->Of(FieldRole::frE), 3);
    EXPECT_EQ(exchange::ParseCsvColumns("name,N,N,E").error, "--columns names N twice");
    EXPECT_EQ(exchange::ParseCsvColumns("name,code").error, "--columns must name N and E");
    EXPECT_FALSE(exchange::ParseCsvColumns("name,X,Y").columns);
}

TEST(HeadedCsv, NamesEveryColumnItDoesNotReadAndRefusesAHeaderItCannotRead) {
    const struct {
        std::string header;
        std::size_t unused_count;
        std::string unused;
    } read[] = {
        {"name,code,N,E,Z", 0, ""},
        {"name,N,E,Remarks,Height,H", 2, "'Remarks', 'H' (a second Z column; 'Height' is read)"},
        {"Point,Description,N,E,Code", 1, "'Description' (a second code column; 'Code' is read)"},
    };
    for (const auto& c : read) {
        const auto result = exchange::ReadCsvHeader(c.header, TextEncoding::teUtf8);
        ASSERT_TRUE(result.columns) << c.header << ": " << result.error;
        EXPECT_EQ(result.unused_count, c.unused_count) << c.header;
        EXPECT_EQ(result.unused, c.unused) << c.header;
    }
    const struct {
        std::string header;
        std::vector<std::string> says;
    } refused[] = {
        {"点名,编码,X,Y,H",
         {"in Chinese survey practice X is north and Y east (--columns name,code,N,E,Z)",
          "in a GIS X is east and Y north (--columns name,code,E,N,Z)"}},
        {"点号,X坐标,Y坐标", {"(--columns name,N,E)", "(--columns name,E,N)"}},
        {"name,x,y,n,e", {"names both X and Y and N and E", "--columns name,-,-,N,E"}},
        {"code,N,E,Z", {"the header 'code,N,E,Z' names no name column"}},
        {"name,code,Z", {"the header 'name,code,Z' names no N and E columns"}},
        {"\xB5\xE3\xC3\xFB,N,E", {"no UTF-8 text", "--encoding gb2312"}},
    };
    for (const auto& c : refused) {
        const auto result = exchange::ReadCsvHeader(c.header, TextEncoding::teUtf8);
        EXPECT_FALSE(result.columns) << c.header;
        for (const std::string& text : c.says)
            EXPECT_NE(result.error.find(text), std::string::npos) << result.error;
    }
}

TEST(HeadedCsv, ReadsQuotedFieldsAndReencodesNames) {
    const auto columns = *exchange::ParseCsvColumns("name,code,N,E,Z").columns;
    const struct {
        std::string line;
        std::string point_line;
        bool cut;
        std::size_t rounded = 0;
    } cases[] = {
        {"\"P,1\",\"a \"\"b\"\"\",1,2,3", MakePointLine("P,1", "a \"b\"", "1", "2", "3"), false},
        {"控制点3,道路,3350200.000,512400.000,46.1",
         MakePointLine(kControlPoint, kRoad, "3350200.000", "512400.000", "46.1"), false},
        // A zone-prefixed easting loses only trailing zeros to fit 11 characters.
        {"P2,,3350123.456,39512873.460,1",
         MakePointLine("P2", "", "3350123.456", "39512873.46", "1"), false},
        {"P3,,1,123456789.12345,2", MakePointLine("P3", "", "1", "123456789.1", "2"), false, 1},
        {"P6,,3380000.9999,1,2", MakePointLine("P6", "", "3380001.000", "1", "2"), false, 1},
        {"P7,,1,-512345.67891,2", MakePointLine("P7", "", "1", "-512345.679", "2"), false, 1},
        {"控制点三号点,,1,2,3",
         MakePointLine("\xBF\xD8\xD6\xC6\xB5\xE3\xC8\xFD", "", "1", "2", "3"), true},
        // What a cut leaves at the end is trimmed as the point line's readers trim it.
        {"ABCDEFG\x01X,,1,2,3", MakePointLine("ABCDEFG", "", "1", "2", "3"), true},
        {"P5,,1,2,1234567890\x01X", MakePointLine("P5", "", "1", "2", "1234567890"), true},
        {"P4,,1", MakePointLine("P4", "", "1", "", ""), false},
        {"", MakePointLine("", "", "", "", ""), false},
    };
    for (const auto& c : cases) {
        const auto record = exchange::ReadHeadedCsvRecord(c.line, columns, TextEncoding::teUtf8, 5);
        EXPECT_EQ(record.error, "") << c.line;
        EXPECT_EQ(record.point_line, c.point_line) << c.line;
        EXPECT_EQ(record.notes.field_cut, c.cut) << c.line;
        EXPECT_EQ(record.notes.rounded, c.rounded) << c.line;
    }
    EXPECT_EQ(exchange::ReadHeadedCsvRecord("Ö1,,1,2,3", columns, TextEncoding::teUtf8, 7).error,
              "line 7: the name 'Ö1' holds a character that GB2312 cannot hold");
    EXPECT_EQ(exchange::ReadHeadedCsvRecord("\"P1,,1,2,3", columns, TextEncoding::teUtf8, 8).error,
              "line 8: a quoted field is not closed on its line");
}

TEST(HeadedCsv, WrittenFilesReadBackToTheSamePointLines) {
    const std::vector<std::string> survey = {
        MakePointLine("P1", "TREE", "3350123.456", "512345.678", "45.600"),
        MakePointLine(kControlPoint, kRoad, "3350200.000", "512400.000", "-0.000"),
        MakePointLine("A,B", "\"q\"", "1", "2", "3"),
    };
    for (const TextEncoding encoding : {TextEncoding::teUtf8, TextEncoding::teGb2312}) {
        std::string text(exchange::kHeadedCsvHeader), error;
        for (const std::string& line : survey)
            ASSERT_TRUE(exchange::AppendHeadedCsvRecord(text, line, encoding, error)) << error;
        text.pop_back(); // the reader here splits at LF
        text.pop_back();
        EXPECT_EQ(ReadAll(text, encoding), survey);
    }
    // A spreadsheet's UTF-8 with a byte-order mark and Chinese headers.
    const std::string sheet = "\xEF\xBB\xBF点号,东,北,高程,编码\r\n"
                              "控制点3,512400.000,3350200.000,-0.000,道路";
    EXPECT_EQ(ReadAll(sheet, TextEncoding::teUtf8), std::vector<std::string>{survey[1]});
}

TEST(HeadedCsv, AFileWrittenByOgr2ogrReadsBackToTheSamePointLines) {
    if (!std::filesystem::exists("/usr/bin/ogr2ogr"))
        GTEST_SKIP() << "ogr2ogr is not installed";
    TempDir folder;
    WriteBytes(
        folder / "in.geojson",
        "{\"type\":\"FeatureCollection\",\"features\":["
        "{\"type\":\"Feature\",\"geometry\":{\"type\":\"Point\",\"coordinates\":"
        "[512400.0,3350200.0,46.1]},\"properties\":{\"name\":\"控制点3\",\"code\":\"道路\"}},"
        "{\"type\":\"Feature\",\"geometry\":{\"type\":\"Point\",\"coordinates\":"
        "[512345.678,3350123.456,45.6]},\"properties\":{\"name\":\"P, 1\",\"code\":\"T\"}}]}");
    const std::string run =
        RunCommand("/usr/bin/ogr2ogr -f CSV -lco GEOMETRY=AS_XYZ " + Quoted(folder / "out.csv") +
                   " " + Quoted(folder / "in.geojson"));
    const std::string text = ReadBytes(folder / "out.csv");
    ASSERT_FALSE(text.empty()) << run;
    // GDAL names the columns X, Y, Z: east and north to it, which --columns says.
    EXPECT_FALSE(
        exchange::ReadCsvHeader(text.substr(0, text.find('\n')), TextEncoding::teUtf8).columns);
    std::string lines = text;
    while (!lines.empty() && (lines.back() == '\n' || lines.back() == '\r'))
        lines.pop_back();
    EXPECT_EQ(ReadAll(lines, TextEncoding::teUtf8, "E,N,Z,name,code"),
              (std::vector<std::string>{
                  MakePointLine(kControlPoint, kRoad, "3350200", "512400", "46.1"),
                  MakePointLine("P, 1", "T", "3350123.456", "512345.678", "45.6")}));
}

TEST(TextEncoding, ConvertsBetweenGb2312AndUtf8AndTellsUtf8ReadByMistake) {
    EXPECT_EQ(exchange::ContentToUtf8(kControlPoint), "控制点3");
    EXPECT_EQ(exchange::ContentToUtf8("A\xFF"
                                      "B"),
              "A\xEF\xBF\xBD"
              "B");
    EXPECT_EQ(exchange::Utf8ToContent("控制点3"), kControlPoint);
    EXPECT_FALSE(exchange::Utf8ToContent("Ö"));
    EXPECT_FALSE(exchange::Utf8ToContent("\xC3"));
    EXPECT_EQ(exchange::ParseTextEncoding("GBK"), TextEncoding::teGb2312);
    EXPECT_EQ(exchange::ParseTextEncoding("UTF-8"), TextEncoding::teUtf8);
    EXPECT_FALSE(exchange::ParseTextEncoding("latin1"));

    const struct {
        std::vector<std::string> lines;
        bool utf8;
    } cases[] = {
        {{"\xEF\xBB\xBFname,N,E", "P1,1,2"}, true},
        {{"P1,1,2", "控制点3,1,2"}, true}, // valid UTF-8, no valid GBK
        {{"P1,1,2", kControlPoint + ",1,2"}, false},
        {{"P1,1,2"}, false},
        {{"控制点3,1,2", "A\xFF,1,2"}, false}, // not all of it UTF-8
    };
    for (const auto& c : cases) {
        exchange::EncodingEvidence evidence;
        for (std::size_t i = 0; i < c.lines.size(); ++i)
            evidence.AddLine(c.lines[i], i == 0);
        EXPECT_EQ(evidence.LooksLikeUtf8(), c.utf8) << c.lines.back();
    }
}

} // namespace
