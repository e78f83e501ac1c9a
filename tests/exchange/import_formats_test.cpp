// The import side: the SCS2002 acceptance test and record reader, the record limit and the
// whole-file reader over real files.
#include "exchange/gis_layer_reader.h"
#include "exchange/import_file.h"
#include "exchange/import_formats.h"

#include "case_name.h"
#include "pointbook/point_line.h"
#include "support/format_lookups.h"
#include "support/source_records.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

using exchange::ImportResult;
using pointbook::MakePointLine;
using testing_support::ReadThroughSource;
using testing_support::TempDir;
using testing_support::WriteBytes;

struct ShapeCase {
    const char* what;
    std::string first, last;
    std::size_t lines;
    bool accepted;
};
std::ostream& operator<<(std::ostream& out, const ShapeCase& c) {
    return out << c.what;
}

class ScsShape : public testing::TestWithParam<ShapeCase> {};

TEST_P(ScsShape, DecidesAcceptance) {
    const ShapeCase& c = GetParam();
    EXPECT_EQ(exchange::IsScsFileShape(c.first, c.last, c.lines), c.accepted);
}

const ShapeCase kShapes[] = {
    {"three records", "3", "E", 17, true},
    {"one record", "1", "E", 7, true},
    {"blanks around count and end mark", " 3\t", " E ", 17, true},
    {"a leading zero", "03", "E", 17, false},
    {"a plus sign", "+3", "E", 17, false},
    {"a lower-case end mark", "3", "e", 17, false},
    {"an extra line at the end", "3", "", 18, false},
    {"a wrong count", "2", "E", 17, false},
    {"no records at all", "0", "E", 2, false},
    {"too few lines", "1", "E", 5, false},
    {"lines not 5n + 2", "3", "E", 16, false},
    {"two records", "2", "E", 12, true},
};
INSTANTIATE_TEST_SUITE_P(Files, ScsShape, testing::ValuesIn(kShapes),
                         exchange_testing::CaseName<ShapeCase>);

struct CoordinateCase {
    const char* what;
    std::string text, written;
};
std::ostream& operator<<(std::ostream& out, const CoordinateCase& c) {
    return out << c.what;
}

class ScsCoordinate : public testing::TestWithParam<CoordinateCase> {};

TEST_P(ScsCoordinate, IsRewrittenWithThreeDecimals) {
    EXPECT_EQ(exchange::FormatScsCoordinate(GetParam().text), GetParam().written);
}

const CoordinateCase kCoordinates[] = {
    {"one decimal", "12.5", "12.500"},
    {"five decimals round", "12.34567", "12.346"},
    {"above the range", "20000000", "0.000"},
    {"below the range", "-1000000.001", "0.000"},
    {"the top bound keeps its value in 11 characters", "10000000", "10000000.00"},
    {"the bottom bound keeps its value in 11 characters", "-1000000", "-1000000.00"},
    {"a value rounding to the top bound", "9999999.9996", "10000000.00"},
    {"the largest value below the top", "9999999.999", "9999999.999"},
    {"negative", "-12.3456", "-12.346"},
    {"a tiny negative keeps its sign", "-0.0004", "-0.000"},
    {"no digit before the point", ".5", "0.500"},
    {"an exponent", "1e3", "1000.000"},
    {"leading blanks", "  7", "7.000"},
    {"not a number", "North", "0.000"},
    {"empty", "", "0.000"},
    {"trailing text", "5.25m", "5.250"},
};
INSTANTIATE_TEST_SUITE_P(Values, ScsCoordinate, testing::ValuesIn(kCoordinates),
                         exchange_testing::CaseName<CoordinateCase>);

TEST(ScsRecord, TrimsTheNameAndKeepsTheCodeAsItStands) {
    EXPECT_EQ(exchange::ReadScsRecord("  P1 ", " TREE", "1", "2", "3"),
              MakePointLine("P1", " TREE", "1.000", "2.000", "3.000"));
}

TEST(ScsRecord, CutsLongNamesAndCodesToEightBytesBetweenCharacters) {
    // 点一二三四 is ten bytes; A点一二三 nine.
    EXPECT_EQ(exchange::ReadScsRecord("\xB5\xE3\xD2\xBB\xB6\xFE\xC8\xFD\xCB\xC4",
                                      "A\xB5\xE3\xD2\xBB\xB6\xFE\xC8\xFD", "1", "2", "3"),
              MakePointLine("\xB5\xE3\xD2\xBB\xB6\xFE\xC8\xFD", "A\xB5\xE3\xD2\xBB\xB6\xFE",
                            "1.000", "2.000", "3.000"));
    EXPECT_EQ(exchange::ReadScsRecord("ABCDEFGHIJ", "CODE123456", "1", "2", "3"),
              MakePointLine("ABCDEFGH", "CODE1234", "1.000", "2.000", "3.000"));
}

TEST(ScsRecord, KeepsTheBoundsInThePointLine) {
    const std::string line = exchange::ReadScsRecord("P", "C", "10000000", "-1000000", "0");
    EXPECT_EQ(pointbook::GetPointN(line), "10000000.00");
    EXPECT_EQ(pointbook::GetPointE(line), "-1000000.00");
    EXPECT_EQ(pointbook::GetPointZ(line), "0.000");
}

TEST(ScsFile, ReadsEveryRecordOfAnAcceptedFile) {
    const std::vector<std::string> lines = {"2",  "P1", "TREE", "350.123", "120.456", "45.6",
                                            "P2", "",   "1",    "2",       "3",       "E"};
    const auto read = ReadThroughSource(lines, *testing_support::FindImportFormat("scs2002"));
    ASSERT_TRUE(read.accepted);
    EXPECT_EQ(read.point_lines,
              (std::vector<std::string>{MakePointLine("P1", "TREE", "350.123", "120.456", "45.600"),
                                        MakePointLine("P2", "", "1.000", "2.000", "3.000")}));
}

TEST(ScsFile, RejectsAFileOfAnotherShape) {
    const exchange::ImportFormat& scs = *testing_support::FindImportFormat("scs2002");
    EXPECT_FALSE(ReadThroughSource({"2", "P1", "C", "1", "2", "3", "E"}, scs).accepted);
    EXPECT_FALSE(ReadThroughSource({}, scs).accepted);
}

TEST(ScsFile, KeepsTheFirst15999Records) {
    std::vector<std::string> lines = {"16001"};
    for (int record = 0; record < 16001; ++record)
        lines.insert(lines.end(), {"P" + std::to_string(record), "", "1", "2", "3"});
    lines.push_back("E");
    const auto read = ReadThroughSource(lines, *testing_support::FindImportFormat("scs2002"));
    ASSERT_TRUE(read.accepted);
    ASSERT_EQ(read.point_lines.size(), 15999u);
    EXPECT_EQ(pointbook::GetPointName(read.point_lines.back()), "P15998");
}

TEST(DelimitedLines, KeepTheFirst15999LinesBlankOnesIncluded) {
    std::vector<std::string> lines(20000, "P,C,1,2,3");
    lines[1] = "";
    lines = ReadThroughSource(lines, *testing_support::FindImportFormat("csv")).point_lines;
    ASSERT_EQ(lines.size(), 15999u);
    EXPECT_EQ(lines[0], MakePointLine("P", "C", "1", "2", "3"));
    EXPECT_EQ(lines[1], MakePointLine("", "", "0", "0", "0"));
}

TEST(ImportFile, ReadsLinesEndedAnyWay) {
    TempDir folder;
    WriteBytes(folder / "a.TXT", "P1,TREE,1,2,3\r\nP2,,4,5,6\nP3,X,7,8,9\r\r\n");
    const ImportResult read =
        exchange::ReadImportFile(folder / "a.TXT", *testing_support::FindImportFormat("csv"));
    ASSERT_EQ(read.outcome, ImportResult::Outcome::ocImported);
    EXPECT_EQ(read.point_lines,
              (std::vector<std::string>{MakePointLine("P1", "TREE", "1", "2", "3"),
                                        MakePointLine("P2", "", "4", "5", "6"),
                                        MakePointLine("P3", "X", "7", "8", "9"),
                                        MakePointLine("", "", "0", "0", "0")}));
}

TEST(ImportFile, ReportsAFileThatCannotBeRead) {
    TempDir folder;
    for (const std::filesystem::path& file : {folder / "missing.pts", folder.path()}) {
        const ImportResult read = exchange::ReadImportFile(file, *exchange::ImportFormatAt(1));
        EXPECT_EQ(read.outcome, ImportResult::Outcome::ocReadFailed);
        ASSERT_TRUE(read.error);
        EXPECT_EQ(read.error->file, file);
        EXPECT_FALSE(read.error->reason.empty());
    }
}

TEST(ImportFile, TellsAMismatchedScsFile) {
    TempDir folder;
    WriteBytes(folder / "a.dat", "03\r\nP\r\nC\r\n1\r\n2\r\n3\r\nE\r\n");
    const ImportResult read =
        exchange::ReadImportFile(folder / "a.dat", *exchange::ImportFormatAt(2));
    EXPECT_EQ(read.outcome, ImportResult::Outcome::ocFormatMismatch);
    EXPECT_TRUE(read.point_lines.empty());
}

TEST(ImportTable, HoldsTheFiveDialogEntriesInOrder) {
    const char* names[] = {"pts", "scs2002", "sv300", "cass", "csv"};
    const char* captions[] = {"拓普康 GTS700/600/800 Points(*.pts)", "SCS2002 坐标文件(*.dat)",
                              "SV300坐标文件(*.dat)", "CASS5.X文件(*.DAT)",
                              "文本文件(逗号分隔)(*.TXT)"};
    const char* patterns[] = {"*.pts", "*.dat", "*.dat", "*.DAT", "*.TXT"};
    for (int index = 1; index <= 5; ++index) {
        const exchange::ImportFormat* format = exchange::ImportFormatAt(index);
        ASSERT_NE(format, nullptr);
        EXPECT_STREQ(format->file.name, names[index - 1]);
        EXPECT_STREQ(format->file.caption, captions[index - 1]);
        EXPECT_STREQ(format->file.pattern, patterns[index - 1]);
        EXPECT_EQ(testing_support::FindImportFormat(names[index - 1]), format);
    }
    EXPECT_EQ(exchange::ImportFormatAt(0), nullptr);
    EXPECT_EQ(exchange::ImportFormatAt(6), nullptr);
    // A drawing is read by a row past the dialog's entries, shown in a dialog of its own; a
    // build without GDAL has no such row.
    if (exchange::GisLayersAvailable()) {
        ASSERT_NE(testing_support::FindImportFormat("dxf"), nullptr);
        EXPECT_EQ(testing_support::FindImportFormat("dxf")->reader,
                  exchange::RecordReader::rrDrawing);
    } else {
        EXPECT_EQ(testing_support::FindImportFormat("dxf"), nullptr);
    }
}

TEST(ImportTable, EachEntryReadsTheWorkedRecordInItsOwnLayout) {
    const std::vector<std::vector<std::string>> records = {
        {"P1,120.456,350.123,45.600,TREE"},   {"P1", "TREE", "350.123", "120.456", "45.600"},
        {"7,P1,TREE,350.123,120.456,45.600"}, {"P1,TREE,120.456,350.123,45.600"},
        {"P1,TREE,350.123,120.456,45.600"},
    };
    const std::string expected = MakePointLine("P1", "TREE", "350.123", "120.456", "45.600");
    for (int index = 1; index <= 5; ++index) {
        const exchange::ImportFormat& format = *exchange::ImportFormatAt(index);
        const std::vector<std::string>& lines = records[static_cast<std::size_t>(index - 1)];
        // Only SCS2002 is read as a whole: count line, five lines a record, end mark.
        EXPECT_EQ(format.framed_by_count, index == 2) << index;
        ASSERT_EQ(format.lines_per_record, lines.size()) << index;
        EXPECT_EQ(exchange::ReadImportRecord(format, lines.data()), expected) << index;
    }
}

} // namespace
