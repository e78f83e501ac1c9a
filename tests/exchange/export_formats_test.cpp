// Export files byte for byte: heads, records and tails of every format, the empty point book,
// failed writes, round trips through the import and a DXF read back by GDAL's ogrinfo.
#include "exchange/export_file.h"
#include "exchange/export_formats.h"

#include "case_name.h"
#include "exchange/import_file.h"
#include "exchange/import_formats.h"
#include "exchange/record_sink.h"
#include "pointbook/point_line.h"
#include "support/format_lookups.h"
#include "support/run_command.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

using exchange::UserFormat;
using pointbook::MakePointLine;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

const std::string kDxfHead = "0\r\nSECTION\r\n2\r\nENTITIES\r\n";
const std::string kDxfTail = "0\r\nENDSEC\r\n0\r\nEOF";

const std::vector<std::string> kTwoRecords = {
    MakePointLine("P1", "TREE", "350.123", "120.456", "45.600"),
    MakePointLine("P2", "", "12.5", "-0.000", "0.000"),
};

// Writes through the file loop and answers the file's bytes.
std::string Export(const char* format, const std::vector<std::string>& lines,
                   const UserFormat& user = exchange::DefaultUserFormat()) {
    TempDir folder;
    const common::Status error = exchange::WriteExportFile(
        folder / "out", *testing_support::FindExportFormat(format), lines, user);
    EXPECT_FALSE(error) << (error ? error->Message() : "");
    return ReadBytes(folder / "out");
}

struct FileCase {
    const char* what;
    const char* format;
    std::vector<std::string> lines;
    std::string bytes;
};
std::ostream& operator<<(std::ostream& out, const FileCase& c) {
    return out << c.what;
}

class ExportFile : public testing::TestWithParam<FileCase> {};

TEST_P(ExportFile, HoldsExactlyTheseBytes) {
    EXPECT_EQ(Export(GetParam().format, GetParam().lines), GetParam().bytes);
}

const FileCase kFiles[] = {
    {"empty pts", "pts", {}, ""},
    {"empty scs2002 has no count line and no end mark", "scs2002", {}, ""},
    {"empty sv300", "sv300", {}, ""},
    {"empty cass", "cass", {}, ""},
    {"empty comma text", "csv", {}, ""},
    {"empty user format", "user", {}, ""},
    {"empty dxf is head and tail", "dxf", {}, kDxfHead + kDxfTail},
    {"pts", "pts", kTwoRecords, "P1,120.456,350.123,45.600,TREE\r\nP2,-0.000,12.5,0.000,\r\n"},
    {"sv300 numbers its lines", "sv300", kTwoRecords,
     "1,P1,TREE,350.123,120.456,45.600\r\n2,P2,,12.5,-0.000,0.000\r\n"},
    {"cass", "cass", kTwoRecords, "P1,TREE,120.456,350.123,45.600\r\nP2,,-0.000,12.5,0.000\r\n"},
    {"comma text", "csv", kTwoRecords,
     "P1,TREE,350.123,120.456,45.600\r\nP2,,12.5,-0.000,0.000\r\n"},
    {"default user format", "user", kTwoRecords,
     "P1,350.123,120.456,45.600,TREE\r\nP2,12.5,-0.000,0.000\r\n"},
    {"scs2002 with count line and end mark", "scs2002", kTwoRecords,
     "2\r\nP1\r\nTREE\r\n350.123\r\n120.456\r\n45.600\r\nP2\r\n\r\n12.5\r\n-0.000\r\n0.000\r\nE"},
    {"one scs2002 record is seven lines",
     "scs2002",
     {kTwoRecords[0]},
     "1\r\nP1\r\nTREE\r\n350.123\r\n120.456\r\n45.600\r\nE"},
    {"an empty last Z keeps its line in scs2002",
     "scs2002",
     {MakePointLine("P", "C", "1", "2", "")},
     "1\r\nP\r\nC\r\n1\r\n2\r\n\r\nE"},
    {"dxf",
     "dxf",
     {kTwoRecords[0]},
     kDxfHead +
         "0\r\nPOINT\r\n8\r\npoint\r\n10\r\n120.456\r\n20\r\n350.123\r\n30\r\n45.600\r\n"
         "0\r\nTEXT\r\n8\r\nPT#\r\n10\r\n120.456\r\n20\r\n350.123\r\n30\r\n45.600\r\n"
         "40\r\n0.2\r\n1\r\nP1\r\n" +
         kDxfTail},
    {"GB2312 names as bytes",
     "csv",
     {MakePointLine("\xB5\xE3\xD2\xBB", "\xCA\xF7", "1", "2", "3")},
     "\xB5\xE3\xD2\xBB,\xCA\xF7,1,2,3\r\n"},
};
INSTANTIATE_TEST_SUITE_P(Formats, ExportFile, testing::ValuesIn(kFiles),
                         exchange_testing::CaseName<FileCase>);

TEST(ExportFile, EmptyDxfIsEightLinesEndingWithEof) {
    const std::string bytes = Export("dxf", {});
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 7);
    EXPECT_TRUE(bytes.ends_with("\r\nEOF"));
}

TEST(ExportFile, ScsFileOfNRecordsHas5nPlus2Lines) {
    const std::vector<std::string> lines(4, kTwoRecords[0]);
    const std::string bytes = Export("scs2002", lines);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n') + 1, 22);
    EXPECT_TRUE(bytes.starts_with("4\r\n"));
}

TEST(ExportFile, UserFormatUsesItsOrderAndSequenceNumbers) {
    const UserFormat user{"Mine", "csv", {4, 0, 1, 2, 3}, 1};
    EXPECT_EQ(Export("user", kTwoRecords, user),
              "1,TREE,P1,350.123,120.456,45.600\r\n2,,P2,12.5,-0.000,0.000\r\n");
}

TEST(ExportFile, ReplacesAnExistingFile) {
    TempDir folder;
    WriteBytes(folder / "out.pts", "old contents that are longer than the new ones\r\n");
    ASSERT_FALSE(exchange::WriteExportFile(folder / "out.pts", *exchange::ExportFormatAt(1),
                                           {kTwoRecords[0]}, exchange::DefaultUserFormat()));
    EXPECT_EQ(ReadBytes(folder / "out.pts"), "P1,120.456,350.123,45.600,TREE\r\n");
    EXPECT_EQ(testing_support::CountEntries(folder.path()), 1);
}

TEST(ExportFile, AFailedWriteReportsAndLeavesWhatWasThere) {
    TempDir folder;
    std::filesystem::create_directories(folder / "taken.pts");
    WriteBytes(folder / "taken.pts" / "inside", "kept");
    WriteBytes(folder / "plain", "a file");
    for (const std::filesystem::path& target : {folder / "taken.pts", folder / "plain" / "x.pts"}) {
        const common::Status error = exchange::WriteExportFile(
            target, *exchange::ExportFormatAt(1), kTwoRecords, exchange::DefaultUserFormat());
        ASSERT_TRUE(error) << target;
        EXPECT_FALSE(error->Message().empty());
    }
    EXPECT_EQ(ReadBytes(folder / "taken.pts" / "inside"), "kept");
    EXPECT_EQ(ReadBytes(folder / "plain"), "a file");
    EXPECT_EQ(testing_support::CountEntries(folder.path()), 2);
}

TEST(ExportFile, StreamsRecordsHandedOutOneAtATime) {
    TempDir folder;
    common::AtomicFile file;
    ASSERT_FALSE(file.Open(folder / "out.dat"));
    int produced = 0;
    const auto next = [&](std::string& line) {
        line = MakePointLine("P" + std::to_string(++produced), "", "1", "2", "3");
        return true;
    };
    ASSERT_FALSE(exchange::WriteExportRecords(file, *testing_support::FindExportFormat("scs2002"),
                                              2, next, exchange::DefaultUserFormat()));
    ASSERT_FALSE(file.Commit());
    EXPECT_EQ(produced, 2);
    EXPECT_EQ(ReadBytes(folder / "out.dat"),
              "2\r\nP1\r\n\r\n1\r\n2\r\n3\r\nP2\r\n\r\n1\r\n2\r\n3\r\nE");
}

TEST(ExportTable, HoldsTheSevenDialogEntriesInOrder) {
    const char* names[] = {"pts", "scs2002", "sv300", "cass", "csv", "dxf", "user"};
    const char* captions[] = {"拓普康 GTS700/600/800 Points(*.pts)",
                              "SCS2002 坐标文件(*.dat)",
                              "SV300坐标文件(*.dat)",
                              "CASS5.X文件(*.DAT)",
                              "文本文件(逗号分隔)(*.TXT)",
                              "AutoCAD DXF 文件(*.DXF)"};
    const char* patterns[] = {"*.pts", "*.dat", "*.dat", "*.DAT", "*.TXT", "*.DXF"};
    for (int index = 1; index <= 7; ++index) {
        const exchange::ExportFormat* format = exchange::ExportFormatAt(index);
        ASSERT_NE(format, nullptr);
        EXPECT_EQ(testing_support::FindExportFormat(names[index - 1]), format);
        if (index < 7) {
            EXPECT_STREQ(format->file.caption, captions[index - 1]);
            EXPECT_STREQ(format->file.pattern, patterns[index - 1]);
        }
        EXPECT_EQ(format->needs_record_count, index == 2);
    }
    EXPECT_EQ(exchange::ExportFormatAt(0), nullptr);
    EXPECT_EQ(exchange::ExportFormatAt(8), nullptr);
}

// Every import format reads back what the export of the same name wrote.
class RoundTrip : public testing::TestWithParam<const char*> {};

TEST_P(RoundTrip, GivesBackTheRecords) {
    const std::vector<std::string> records = {
        MakePointLine("P1", "TREE", "350.123", "120.456", "45.600"),
        MakePointLine("\xB5\xE3\xD2\xBB", "\xCA\xF7", "-12.345", "9999999.999", "0.000"),
        MakePointLine("ABCDEFGH", "", "1.000", "2.000", "3.000"),
    };
    TempDir folder;
    ASSERT_FALSE(exchange::WriteExportFile(folder / "file",
                                           *testing_support::FindExportFormat(GetParam()), records,
                                           exchange::DefaultUserFormat()));
    const exchange::ImportResult read =
        exchange::ReadImportFile(folder / "file", *testing_support::FindImportFormat(GetParam()));
    ASSERT_EQ(read.outcome, exchange::ImportResult::Outcome::ocImported);
    EXPECT_EQ(read.point_lines, records);
}

INSTANTIATE_TEST_SUITE_P(ImportFormats, RoundTrip,
                         testing::Values("pts", "scs2002", "sv300", "cass", "csv"));

TEST(RoundTrip, ScsRewritesCoordinatesWithThreeDecimals) {
    TempDir folder;
    ASSERT_FALSE(exchange::WriteExportFile(
        folder / "f.dat", *testing_support::FindExportFormat("scs2002"),
        {MakePointLine("P", "C", "12.5", "12.34567", "7")}, exchange::DefaultUserFormat()));
    const exchange::ImportResult read =
        exchange::ReadImportFile(folder / "f.dat", *testing_support::FindImportFormat("scs2002"));
    ASSERT_EQ(read.point_lines.size(), 1u);
    EXPECT_EQ(read.point_lines[0], MakePointLine("P", "C", "12.500", "12.346", "7.000"));
}

// ogrinfo's full listing of a file.
std::string RunOgrinfo(const std::filesystem::path& file) {
    return testing_support::RunCommand("/usr/bin/ogrinfo -ro -al " + testing_support::Quoted(file));
}

std::size_t CountOf(const std::string& text, const std::string& what) {
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

TEST(DxfFile, IsReadByOgrinfo) {
    if (!std::filesystem::exists("/usr/bin/ogrinfo"))
        GTEST_SKIP() << "ogrinfo is not installed";
    TempDir folder;
    const std::vector<std::string> records = {
        MakePointLine("P1", "TREE", "350.123", "120.456", "45.600"),
        MakePointLine("\xB5\xE3\xD2\xBB", "", "4000000.5", "500000.25", "-3.5"),
        MakePointLine("P3", "", "1", "2", "3"),
    };
    ASSERT_FALSE(exchange::WriteExportFile(folder / "points.DXF",
                                           *testing_support::FindExportFormat("dxf"), records,
                                           exchange::DefaultUserFormat()));
    const std::string listing = RunOgrinfo(folder / "points.DXF");
    EXPECT_NE(listing.find("Feature Count: 6"), std::string::npos) << listing;
    EXPECT_EQ(CountOf(listing, "Layer (String) = point\n"), 3u) << listing;
    EXPECT_EQ(CountOf(listing, "Layer (String) = PT#\n"), 3u) << listing;
    EXPECT_EQ(CountOf(listing, "Style = PEN("), 3u) << listing;   // POINT entities
    EXPECT_EQ(CountOf(listing, "Style = LABEL("), 3u) << listing; // TEXT entities
    const std::size_t first = listing.find("OGRFeature(entities):0");
    ASSERT_NE(first, std::string::npos) << listing;
    EXPECT_NE(listing.find("POINT Z (120.456 350.123 45.6)", first), std::string::npos) << listing;
    EXPECT_NE(listing.find("Text (String) = P1\n"), std::string::npos) << listing;
    EXPECT_NE(listing.find("POINT Z (500000.25 4000000.5 -3.5)"), std::string::npos) << listing;
}

} // namespace

TEST(RecordSink, AFormatThatNumbersNoRecordMakesTheSameBytesAtEveryIndex) {
    // Such records are made before the ones ahead of them are counted.
    const exchange::UserFormat user = exchange::DefaultUserFormat();
    const std::string line = MakePointLine("P7", "TREE", "4321840.188", "512394.383", "78.310");
    std::size_t unnumbered = 0;
    for (const exchange::ExportFormat& format : exchange::kExportFormats) {
        exchange::OutputOptions options;
        if (format.needs_coordinate_system)
            options.epsg = 4549;
        const exchange::RecordSink sink(format, user, 3, options);
        if (sink.NumbersRecords())
            continue;
        ++unnumbered;
        std::string first, error;
        ASSERT_TRUE(sink.AppendRecord(first, line, 0, error)) << format.file.name << error;
        for (const std::size_t index : {1u, 2u, 5u}) {
            std::string bytes;
            ASSERT_TRUE(sink.AppendRecord(bytes, line, index, error)) << format.file.name;
            EXPECT_EQ(bytes, first) << format.file.name << " record " << index;
        }
    }
    EXPECT_GE(unnumbered, 5u) << "pts, SV300, CASS, DXF and the job file at least";
}
