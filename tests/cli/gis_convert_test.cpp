// stationlink-cli convert into and out of the GIS and CAD formats, with encodings, and what
// it says when reading changed a value: once per kind on standard error, or, with --strict,
// exit status 1 and nothing written.
#include "cli/run_tool.h"
#include "support/run_command.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testing_support::Quoted;
using testing_support::ReadBytes;
using testing_support::RunCommand;
using testing_support::RunConvert;
using testing_support::TempDir;
using testing_support::ToolRun;
using testing_support::WriteBytes;
namespace fs = std::filesystem;

namespace {

using Arguments = std::vector<std::string>;

const std::string kControlPoint = "\xBF\xD8\xD6\xC6\xB5\xE3\x33"; // 控制点3 in GB2312

// One entity of a drawing at x, y: a TEXT with its label, a LINE on to 1, 1.
std::string DrawingEntity(const std::string& kind, const std::string& layer, double x, double y,
                          const std::string& label = "") {
    std::string entity = "0\n" + kind + "\n8\n" + layer + "\n10\n" + std::to_string(x) + "\n20\n" +
                         std::to_string(y) + "\n30\n0\n";
    if (kind == "LINE")
        entity += "11\n1\n21\n1\n31\n0\n";
    if (kind == "TEXT")
        entity += "40\n1.0\n1\n" + label + "\n";
    return entity;
}
// Entities 1 to 6: P1 (a POINT and its label), a LINE, a POINT with no label, P3.
const std::string kDrawingWithAnUnlabelledPoint =
    "0\nSECTION\n2\nENTITIES\n" + DrawingEntity("POINT", "TREE", 100, 200) +
    DrawingEntity("TEXT", "TREE", 100.5, 200, "P1") + DrawingEntity("LINE", "0", 0, 0) +
    DrawingEntity("POINT", "TREE", 110, 210) + DrawingEntity("POINT", "TREE", 120, 220) +
    DrawingEntity("TEXT", "TREE", 120.5, 220, "P3") + "0\nENDSEC\n0\nEOF\n";

TEST(ConvertNotices, SaysOncePerKindWhatReadingChangedAndStrictWritesNothing) {
    const std::string kPrefix = "stationlink-cli convert: in: ";
    const struct {
        const char* name;
        Arguments options;
        std::string input;
        std::vector<std::string> lines; // stderr, line by line
    } cases[] = {
        {"clean", {"--from", "csv"}, "P1,,1,2,3\r\nP2,,4,5,6\r\n", {}},
        {"out of range",
         {"--from", "csv"},
         "P1,,1,2,3\r\nP2,,99999999,2,3\r\nP3,,1,2,-2000000\r\n",
         {kPrefix + "coordinates outside -1000000..10000000 replaced by 0 on 2 lines, first on "
                    "line 2"}},
        {"cut",
         {"--from", "csv"},
         "P1,,1,2,3\r\nLONGNAME123,,1,2,3\r\n",
         {kPrefix + "fields cut to what a point line holds (8 bytes of a name or code, 11 "
                    "characters of a coordinate) on 1 line, first on line 2"}},
        {"dropped",
         {"--from", "pts"},
         "P1,1,2,3\r\n\r\nP2,1,,3\r\nP3,4,5,6\r\n",
         {kPrefix + "2 lines dropped as empty or without a name, N or E, first on line 2"}},
        {"scs2002",
         {"--from", "scs2002"},
         "2\r\nP1\r\n\r\n1\r\n2\r\n20000000\r\nNAME4567890\r\n\r\n1\r\n2\r\n3\r\nE\r\n",
         {kPrefix + "coordinates outside -1000000..10000000 replaced by 0 on 1 line, first on "
                    "line 2",
          kPrefix + "fields cut to what a point line holds (8 bytes of a name or code, 11 "
                    "characters of a coordinate) on 1 line, first on line 7"}},
        {"headed, a blank line",
         {"--from", "csv-header"},
         "name,N,E\r\nP1,1,2\r\n\r\nP2,3,4\r\n",
         {kPrefix + "1 line dropped as empty or without a name, N or E, first on line 3"}},
        // A point is numbered by its entity among the drawing's, wherever its batch begins.
        {"a drawing's point without a label",
         {"--from", "dxf"},
         kDrawingWithAnUnlabelledPoint,
         {kPrefix + "1 point dropped as without a name, N or E, first the feature numbered 4",
          kPrefix + "1 feature other than points (lines, polygons, labels naming no point) not "
                    "read, first the feature numbered 3"}},
        {"a drawing's point far out with a long label",
         {"--from", "dxf"},
         "0\nSECTION\n2\nENTITIES\n" + DrawingEntity("POINT", "0", 100, 200) +
             DrawingEntity("TEXT", "0", 100.5, 200, "P1") +
             DrawingEntity("POINT", "0", 100, 99999999) +
             DrawingEntity("TEXT", "0", 100.5, 99999999, "LONGNAME123") + "0\nENDSEC\n0\nEOF\n",
         {kPrefix + "coordinates outside -1000000..10000000 replaced by 0 in 1 point, first the "
                    "feature numbered 3",
          kPrefix + "fields cut to what a point line holds (8 bytes of a name or code, 11 "
                    "characters of a coordinate) in 1 point, first the feature numbered 3"}},
    };
    for (const auto& c : cases) {
        TempDir dir;
        WriteBytes(dir / "in", c.input);
        Arguments arguments = c.options;
        arguments.insert(arguments.end(), {"in", "out.jpt"});
        const ToolRun run = RunConvert(dir, arguments);
        std::string expected;
        for (const std::string& line : c.lines)
            expected += line + "\n";
        EXPECT_EQ(run.exit_code, 0) << c.name;
        EXPECT_EQ(run.err, expected) << c.name;
        const std::string written = ReadBytes(dir / "out.jpt");

        // --strict: the same words, exit status 1, the existing file untouched.
        WriteBytes(dir / "out.jpt", "before");
        arguments.insert(arguments.begin(), "--strict");
        const ToolRun strict = RunConvert(dir, arguments);
        if (c.lines.empty()) {
            EXPECT_EQ(strict.exit_code, 0) << c.name;
            EXPECT_EQ(ReadBytes(dir / "out.jpt"), written) << c.name;
            continue;
        }
        EXPECT_EQ(strict.exit_code, 1) << c.name;
        EXPECT_EQ(strict.err, expected + "stationlink-cli convert: --strict: out.jpt was not "
                                         "written\n")
            << c.name;
        EXPECT_EQ(ReadBytes(dir / "out.jpt"), "before") << c.name;
        EXPECT_EQ(testing_support::CountEntries(dir.path()), 2) << c.name;
    }
}

TEST(ConvertNotices, RecordsPastTheLimitAreCountedFromTheirFirstLine) {
    TempDir dir;
    std::string csv;
    for (int i = 1; i <= 16001; ++i)
        csv += "P" + std::to_string(i) + ",,1,2,3\r\n";
    WriteBytes(dir / "in.csv", csv);
    ToolRun run = RunConvert(dir, {"in.csv", "out.jpt"});
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.err, "stationlink-cli convert: only the first 15999 lines of in.csv were kept, "
                       "as in the point book (2 left out, first on line 16000); --no-limit keeps "
                       "them all\n");
    run = RunConvert(dir, {"--strict", "in.csv", "strict.jpt"});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_FALSE(fs::exists(dir / "strict.jpt"));
}

TEST(ConvertEncoding, ReadsAndWritesUtf8AndWarnsOfUtf8ReadAsGb2312) {
    TempDir dir;
    const std::string gb = kControlPoint + ",KZD,3350200.000,512400.000,46.1\r\n";
    const std::string utf8 = "控制点3,KZD,3350200.000,512400.000,46.1\r\n";
    WriteBytes(dir / "gb.csv", gb);
    WriteBytes(dir / "utf8.csv", utf8);
    WriteBytes(dir / "bom.csv", "\xEF\xBB\xBF" + utf8);
    ASSERT_EQ(RunConvert(dir, {"gb.csv", "gb.jpt"}).exit_code, 0);
    const std::string job = ReadBytes(dir / "gb.jpt");

    ToolRun run = RunConvert(dir, {"--encoding", "utf-8", "utf8.csv", "u.jpt"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ReadBytes(dir / "u.jpt"), job);

    for (const char* file : {"utf8.csv", "bom.csv"}) {
        run = RunConvert(dir, {file, "mistaken.jpt"});
        EXPECT_NE(run.err.find(std::string("warning: ") + file +
                               " was read as GB2312 but looks like UTF-8"),
                  std::string::npos)
            << run.err;
        EXPECT_NE(run.err.find("--encoding utf-8"), std::string::npos) << run.err;
    }
    // Written as UTF-8, also by the described formats on request.
    run = RunConvert(dir, {"--to-encoding", "utf-8", "gb.csv", "out.pts"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(ReadBytes(dir / "out.pts"), "控制点3,512400.000,3350200.000,46.1,KZD\r\n");
    // A character GB2312 has no code for is an error naming its line.
    WriteBytes(dir / "latin.csv", "P1,,1,2,3\r\nÖ,,1,2,3\r\n");
    run = RunConvert(dir, {"--encoding", "utf-8", "latin.csv", "latin.jpt"});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.err.find("line 2: 'Ö,,1,2,3' is no UTF-8 text that GB2312 can hold"),
              std::string::npos)
        << run.err;
    EXPECT_FALSE(fs::exists(dir / "latin.jpt"));
    EXPECT_EQ(RunConvert(dir, {"--encoding", "latin1", "gb.csv", "x.jpt"}).exit_code, 2);
    EXPECT_EQ(RunConvert(dir, {"--encoding", "utf-8", "gb.jpt", "x.jpt"}).exit_code, 2);
    EXPECT_EQ(RunConvert(dir, {"--to-encoding", "gb2312", "--crs", "4549", "gb.csv", "x.geojson"})
                  .exit_code,
              2);
}

TEST(ConvertHeadedCsv, ReadsASpreadsheetsFileAndRefusesXAndYUntilColumnsAreGiven) {
    TempDir dir;
    WriteBytes(dir / "gb.csv", kControlPoint + ",KZD,3350200.000,512400.000,46.1\r\n");
    ASSERT_EQ(RunConvert(dir, {"gb.csv", "expected.jpt"}).exit_code, 0);
    WriteBytes(dir / "sheet.csv", "\xEF\xBB\xBF点号,东,北,高程,编码\r\n"
                                  "控制点3,512400.000,3350200.000,46.1,KZD\r\n");
    ToolRun run = RunConvert(dir, {"--from", "csv-header", "sheet.csv", "sheet.jpt"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ReadBytes(dir / "sheet.jpt"), ReadBytes(dir / "expected.jpt"));

    WriteBytes(dir / "xy.csv", "name,X,Y,Z,code\r\n控制点3,512400.000,3350200.000,46.1,KZD\r\n");
    run = RunConvert(dir, {"--from", "csv-header", "xy.csv", "xy.jpt"});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.err.find("X and Y"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(dir / "xy.jpt"));
    run = RunConvert(dir,
                     {"--from", "csv-header", "--columns", "name,E,N,Z,code", "xy.csv", "xy.jpt"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(ReadBytes(dir / "xy.jpt"), ReadBytes(dir / "expected.jpt"));
    EXPECT_EQ(RunConvert(dir, {"--columns", "name,N,E", "gb.csv", "x.jpt"}).exit_code, 2);
}

TEST(ConvertGis, NeedsACoordinateSystemForMapsAndWritesFilesGdalReads) {
    TempDir dir;
    WriteBytes(dir / "in.csv", "P1,TREE,3350123.456,512345.678,45.600\r\n" + kControlPoint +
                                   ",KZD,3350200.000,512400.000,46.1\r\n");
    ToolRun run = RunConvert(dir, {"in.csv", "out.geojson"});
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_NE(run.err.find("give --crs"), std::string::npos) << run.err;
    EXPECT_EQ(RunConvert(dir, {"--crs", "mars", "in.csv", "out.kml"}).exit_code, 2);
    run = RunConvert(dir, {"--crs", "EPSG:999999", "in.csv", "out.kml"});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.err.find("EPSG:999999"), std::string::npos) << run.err;

    WriteBytes(dir / "bad.csv", "name,N,E\r\nP1,1,2\r\nFAR,1e300,1e300\r\n");
    run = RunConvert(dir, {"--from", "csv-header", "--crs", "EPSG:4549", "bad.csv", "bad.geojson"});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.err.find("point 'FAR'"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(dir / "bad.geojson"));

    ASSERT_EQ(RunConvert(dir, {"--crs", "cgcs2000-3-cm120", "in.csv", "out.geojson"}).exit_code, 0);
    ASSERT_EQ(RunConvert(dir, {"--crs", "cgcs2000-3-cm120", "in.csv", "out.kml"}).exit_code, 0);
    ASSERT_EQ(
        RunConvert(dir, {"--to", "dxf-r12", "--text-height", "2", "in.csv", "out.dxf"}).exit_code,
        0);
    ASSERT_EQ(RunConvert(dir, {"--to", "csv-header", "--crs", "EPSG:4549", "in.csv", "out.csv"})
                  .exit_code,
              0);
    EXPECT_EQ(ReadBytes(dir / "out.csv"), "name,code,N,E,Z\r\n"
                                          "P1,TREE,3350123.456,512345.678,45.600\r\n"
                                          "控制点3,KZD,3350200.000,512400.000,46.1\r\n");
    EXPECT_TRUE(ReadBytes(dir / "out.prj").starts_with("PROJCS[\"CGCS2000_3_Degree_GK_CM_120E\""));

    if (!fs::exists("/usr/bin/ogrinfo"))
        GTEST_SKIP() << "ogrinfo is not installed";
    const std::string ogrinfo = "/usr/bin/ogrinfo -ro -al ";
    for (const char* file : {"out.geojson", "out.kml", "out.dxf"}) {
        const std::string listing = RunCommand(ogrinfo + Quoted(dir / file));
        EXPECT_NE(listing.find(" = 控制点3\n"), std::string::npos) << file << listing;
    }
    EXPECT_NE(RunCommand(ogrinfo + Quoted(dir / "out.geojson"))
                  .find("POINT Z (120.12886765 30.27134225 46.1)"),
              std::string::npos);
    const std::string dxf = RunCommand(ogrinfo + Quoted(dir / "out.dxf"));
    EXPECT_NE(dxf.find("Layer (String) = KZD\n"), std::string::npos) << dxf;
    EXPECT_NE(dxf.find("s:2g"), std::string::npos) << dxf; // the text height asked for
    const std::string csv = RunCommand(ogrinfo + "-oo X_POSSIBLE_NAMES=E -oo Y_POSSIBLE_NAMES=N " +
                                       Quoted(dir / "out.csv"));
    EXPECT_NE(csv.find("name (String) = 控制点3\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find("POINT (512400 3350200)"), std::string::npos) << csv;
    EXPECT_NE(csv.find("CGCS2000"), std::string::npos) << csv; // the .prj beside it
}

} // namespace

// QGIS (its processing tool, as a batch user runs it) loads the drawing, the map and the headed
// text: each saved again through QGIS keeps the Chinese name, and the map's points stay where
// they are.
TEST(ConvertGis, QgisLoadsTheDrawingTheMapAndTheHeadedText) {
    // The packaged wrapper passes an option the tool itself no longer takes.
    const char* qgis = "/usr/bin/qgis_process.bin";
    if (!std::filesystem::exists(qgis))
        GTEST_SKIP() << "qgis_process is not installed";
    TempDir dir;
    WriteBytes(dir / "in.csv", "P1,TREE,3350123.456,512345.678,45.600\r\n" + kControlPoint +
                                   ",KZD,3350200.000,512400.000,46.1\r\n");
    ASSERT_EQ(RunConvert(dir, {"--to", "dxf-r12", "in.csv", "plan.dxf"}).exit_code, 0);
    ASSERT_EQ(RunConvert(dir, {"--crs", "cgcs2000-3-cm120", "in.csv", "map.geojson"}).exit_code, 0);
    ASSERT_EQ(RunConvert(dir, {"--to", "csv-header", "--crs", "EPSG:4549", "in.csv", "table.csv"})
                  .exit_code,
              0);
    for (const char* file : {"plan.dxf", "map.geojson", "table.csv"}) {
        const std::filesystem::path out = dir / (std::string(file) + ".geojson");
        RunCommand("QT_QPA_PLATFORM=offscreen " + std::string(qgis) +
                   " run native:reprojectlayer -- INPUT=" + Quoted(dir / file) +
                   " TARGET_CRS=EPSG:4326 OUTPUT=" + Quoted(out));
        const std::string loaded = ReadBytes(out);
        EXPECT_NE(loaded.find("\"控制点3\""), std::string::npos) << file << "\n" << loaded;
        // The map's places; a drawing has no coordinate system, and QGIS takes the headed
        // text's point columns from its user, as ogrinfo does.
        if (std::string(file) == "map.geojson") {
            EXPECT_NE(loaded.find("120.128867"), std::string::npos) << loaded;
        }
    }
}
