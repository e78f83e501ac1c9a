// stationlink-cli convert reading points from drawings and GIS files and writing Shapefiles and
// GeoPackages, all through GDAL: drawings written by ezdxf (R12 in the Chinese code page, R2018
// in UTF-8), our own R12 drawing read back, layers written by ogr2ogr, and our layers read by
// ogrinfo with their system and typed fields.
#include "cli/run_tool.h"
#include "support/run_command.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using testing_support::Quoted;
using testing_support::ReadBytes;
using testing_support::RunCommand;
using testing_support::RunConvert;
using testing_support::RunProgram;
using testing_support::TempDir;
using testing_support::ToolRun;
using testing_support::WriteBytes;
namespace fs = std::filesystem;

namespace {

using Arguments = std::vector<std::string>;

bool Have(const char* tool) {
    return fs::exists(tool);
}

// The headed text (UTF-8) convert makes of `file`, read with `options`.
ToolRun AsHeadedText(const TempDir& dir, const std::string& file, Arguments options = {}) {
    Arguments arguments{"--to", "csv-header", "--to-encoding", "utf-8"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.insert(arguments.end(), {file, "-"});
    return RunConvert(dir, arguments);
}

// A POINT named by the TEXT beside it, a block reference named by its 点号 attribute, a LINE.
constexpr const char* kEzdxfScript = R"(import sys, ezdxf
version, path = sys.argv[1], sys.argv[2]
doc = ezdxf.new(version)
if version == "R12":
    doc.encoding = "gbk"
msp = doc.modelspace()
msp.add_point((500.5, 300.25, 12.5), dxfattribs={"layer": "KZD"})
msp.add_text("控制点1", dxfattribs={"layer": "KZD", "insert": (501.0, 300.25), "height": 1.0})
block = doc.blocks.new(name="SURVEYPT")
block.add_circle((0, 0), 0.5)
block.add_attdef("点号", (0.6, 0.6))
insert = msp.add_blockref("SURVEYPT", (600, 400, 7.25), dxfattribs={"layer": "TREE"})
insert.add_attrib("HEIGHT", "7.25", (600.6, 399.4))
insert.add_attrib("点号", "树1", (600.6, 400.6))
msp.add_line((0, 0), (10, 10))
doc.saveas(path)
)";

TEST(ConvertDrawing, ReadsPointsAndBlockReferencesOfEzdxfDrawingsInEitherEncoding) {
    if (!Have("/usr/bin/ezdxf"))
        GTEST_SKIP() << "ezdxf is not installed";
    TempDir dir;
    WriteBytes(dir / "make.py", kEzdxfScript);
    for (const char* version : {"R12", "R2018"}) {
        const std::string file = std::string(version) + ".dxf";
        RunCommand("cd " + Quoted(dir.path()) + " && /usr/bin/python3 make.py " + version + " " +
                   file);
        ASSERT_TRUE(fs::exists(dir / file)) << version;
        const ToolRun run = AsHeadedText(dir, file);
        EXPECT_EQ(run.exit_code, 0) << run.err;
        EXPECT_EQ(run.out, "name,code,N,E,Z\r\n控制点1,KZD,300.25,500.5,12.5\r\n"
                           "树1,TREE,400,600,7.25\r\n")
            << version;
        EXPECT_EQ(run.err, "stationlink-cli convert: " + file +
                               ": 1 feature other than points (lines, polygons, labels naming "
                               "no point) not read, first the feature numbered 4\n")
            << version;
        // --strict refuses a drawing whose line would go unread.
        const ToolRun strict = RunConvert(dir, {"--strict", file, "out.jpt"});
        EXPECT_EQ(strict.exit_code, 1) << version;
        EXPECT_FALSE(fs::exists(dir / "out.jpt"));
    }
}

TEST(ConvertDrawing, ReadsOurOwnR12DrawingBackPointForPoint) {
    TempDir dir;
    // GB2312 names and codes, a point on layer 0, decimals of every length.
    const std::string points = "name,code,N,E,Z\r\n"
                               "P1,TREE,3380070.834,500071.167,44.918\r\n"
                               "\xBF\xD8\xD6\xC6\xB5\xE3\x33,KZD,3380100.5,500100.25,45\r\n"
                               "P3,,-12.3456,0.1,-0.002\r\n";
    WriteBytes(dir / "points.csv", points);
    ASSERT_EQ(RunConvert(dir, {"--from", "csv-header", "--from-encoding", "gb2312", "points.csv",
                               "expected.jpt"})
                  .exit_code,
              0);
    const struct {
        const char* name;
        Arguments drawing, reading;
    } cases[] = {
        {"defaults", {}, {}},
        {"another label offset and the height labels",
         {"--label-offset", "2", "--height-label", "--text-height", "0.5"},
         {"--label-offset", "2"}},
    };
    for (const auto& c : cases) {
        Arguments write{"--from", "csv-header", "--from-encoding", "gb2312", "--to", "dxf-r12"};
        write.insert(write.end(), c.drawing.begin(), c.drawing.end());
        write.insert(write.end(), {"points.csv", "drawing.dxf"});
        ASSERT_EQ(RunConvert(dir, write).exit_code, 0) << c.name;
        Arguments read = c.reading;
        read.insert(read.end(), {"drawing.dxf", "read.jpt"});
        const ToolRun run = RunConvert(dir, read);
        EXPECT_EQ(run.exit_code, 0) << c.name << run.err;
        EXPECT_EQ(ReadBytes(dir / "read.jpt"), ReadBytes(dir / "expected.jpt")) << c.name;
        // The height labels are labels of no point's name, and are said to be left unread.
        EXPECT_EQ(run.err.find("not read") != std::string::npos, !c.drawing.empty()) << run.err;
    }
}

// A layer of ogr2ogr's own, from comma text in WGS 84 or in the grid.
void Ogr2ogr(const TempDir& dir, const std::string& driver, const std::string& target,
             const std::string& source, const std::string& system) {
    // A Shapefile holds Chinese field names only in UTF-8.
    const std::string encoding = driver == "ESRI Shapefile" ? " -lco ENCODING=UTF-8" : "";
    RunCommand("cd " + Quoted(dir.path()) + " && ogr2ogr -f '" + driver + "' " + target + " " +
               source + " -oo X_POSSIBLE_NAMES=E -oo Y_POSSIBLE_NAMES=N -a_srs " + system +
               encoding);
}

TEST(ConvertGisLayer, ReadsShapefilesAndGeoPackagesWrittenByOgr2ogr) {
    if (!Have("/usr/bin/ogr2ogr"))
        GTEST_SKIP() << "GDAL's programs are not installed";
    TempDir dir;
    WriteBytes(dir / "points.csv", "点号,编码,N,E,高程\n"
                                   "控制点1,KZD,3380070.834,500071.167,44.918\n"
                                   "P2,TREE,3380100.5,500100.25,45\n");
    const std::string expected = "name,code,N,E,Z\r\n控制点1,KZD,3380070.834,500071.167,44.918\r\n"
                                 "P2,TREE,3380100.5,500100.25,45\r\n";
    for (const auto& [driver, file] :
         {std::pair{"ESRI Shapefile", "points.shp"}, std::pair{"GPKG", "points.gpkg"}}) {
        Ogr2ogr(dir, driver, file, "points.csv", "EPSG:4549");
        ASSERT_TRUE(fs::exists(dir / file)) << driver;
        // The file's system is the grid, or the grid is not given: taken as it stands.
        for (const Arguments& options : {Arguments{}, Arguments{"--crs", "EPSG:4549"}}) {
            const ToolRun run = AsHeadedText(dir, file, options);
            EXPECT_EQ(run.exit_code, 0) << driver << run.err;
            EXPECT_EQ(run.out, expected) << driver;
            EXPECT_EQ(run.err, "") << driver;
        }
    }
}

TEST(ConvertGisLayer, BringsPointsInLongitudeAndLatitudeToTheGridOrRefusesThem) {
    if (!Have("/usr/bin/ogr2ogr"))
        GTEST_SKIP() << "GDAL's programs are not installed";
    TempDir dir;
    // P1 of the grid EPSG:4549 as cs2cs gives it in CGCS2000 longitude and latitude.
    const std::string transformed =
        RunCommand("echo 3380070.834 500071.167 | cs2cs -f %.10f EPSG:4549 EPSG:4490 2>&1");
    double latitude = 0, longitude = 0;
    ASSERT_EQ(std::sscanf(transformed.c_str(), "%lf %lf", &latitude, &longitude), 2) << transformed;
    char row[128];
    std::snprintf(row, sizeof row, "P1,TREE,%.10f,%.10f,44.918\n", latitude, longitude);
    WriteBytes(dir / "points.csv", std::string("name,code,N,E,Z\n") + row);
    Ogr2ogr(dir, "GPKG", "geographic.gpkg", "points.csv", "EPSG:4490");
    ASSERT_TRUE(fs::exists(dir / "geographic.gpkg"));

    const ToolRun refused = RunConvert(dir, {"geographic.gpkg", "out.jpt"});
    EXPECT_EQ(refused.exit_code, 1);
    EXPECT_NE(refused.err.find("longitude and latitude"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("--crs"), std::string::npos) << refused.err;
    EXPECT_FALSE(fs::exists(dir / "out.jpt"));

    const ToolRun run = AsHeadedText(dir, "geographic.gpkg", {"--crs", "cgcs2000-3-cm120"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    double n = 0, e = 0, z = 0;
    ASSERT_EQ(std::sscanf(run.out.c_str(), "name,code,N,E,Z\r\nP1,TREE,%lf,%lf,%lf", &n, &e, &z), 3)
        << run.out;
    EXPECT_NEAR(n, 3380070.834, 0.001);
    EXPECT_NEAR(e, 500071.167, 0.001);
    EXPECT_EQ(z, 44.918);
}

TEST(ConvertGisLayer, ReadsOurGeoJsonKmlAndGpxWaypointsBackInTheGrid) {
    TempDir dir;
    WriteBytes(dir / "points.csv", "name,code,N,E,Z\r\n树1,TREE,3380070.834,500071.167,44.918\r\n");
    for (const char* format : {"geojson", "kml"}) {
        const std::string file = std::string("points.") + format;
        ASSERT_EQ(
            RunConvert(dir, {"--from", "csv-header", "--crs", "EPSG:4549", "points.csv", file})
                .exit_code,
            0);
        const ToolRun run = AsHeadedText(dir, file, {"--crs", "EPSG:4549"});
        EXPECT_EQ(run.exit_code, 0) << format << run.err;
        double n = 0, e = 0;
        char z[16] = {};
        ASSERT_EQ(
            std::sscanf(run.out.c_str(), "name,code,N,E,Z\r\n树1,TREE,%lf,%lf,%15s", &n, &e, z), 3)
            << format << run.out;
        // Longitude and latitude keep 8 decimals, about a millimetre.
        EXPECT_NEAR(n, 3380070.834, 0.002) << format;
        EXPECT_NEAR(e, 500071.167, 0.002) << format;
        EXPECT_STREQ(z, "44.918") << format;
        // The grid's digits past the millimetre are rounded, and said so.
        EXPECT_NE(run.err.find("rounded"), std::string::npos) << run.err;
    }
    WriteBytes(dir / "waypoints.gpx",
               "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"test\" "
               "xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
               "<wpt lat=\"30.5\" lon=\"120.0\"><ele>12.5</ele><name>控制点1</name></wpt>\n"
               "<trk><name>T</name><trkseg><trkpt lat=\"30.5\" lon=\"120.0\"/>"
               "<trkpt lat=\"30.6\" lon=\"120.0\"/></trkseg></trk>\n</gpx>\n");
    const ToolRun run = AsHeadedText(dir, "waypoints.gpx", {"--crs", "EPSG:4549"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out.rfind("name,code,N,E,Z\r\n控制点1,,3", 0), 0u) << run.out;
    EXPECT_NE(run.out.find(",500000,12.5\r\n"), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("1 feature other than points"), std::string::npos) << run.err;
}

TEST(ConvertGisLayer, WritesShapefilesAndGeoPackagesThatOgrinfoReadsWithSystemAndTypes) {
    if (!Have("/usr/bin/ogrinfo"))
        GTEST_SKIP() << "GDAL's programs are not installed";
    TempDir dir;
    WriteBytes(dir / "points.jpt", "");
    WriteBytes(dir / "points.csv",
               "name,code,N,E,Z\r\n控制点3,KZD,3380070.834,500071.167,44.918\r\n"
               "P2,,3380100.5,500100.25,45\r\n");
    for (const char* format : {"shp", "gpkg"}) {
        const std::string file = std::string("out.") + format;
        const ToolRun run =
            RunConvert(dir, {"--from", "csv-header", "--crs", "EPSG:4549", "points.csv", file});
        ASSERT_EQ(run.exit_code, 0) << format << run.err;
        const std::string info = RunCommand("ogrinfo -al " + Quoted(dir / file));
        EXPECT_NE(info.find("CGCS2000 / 3-degree Gauss-Kruger CM 120E"), std::string::npos) << info;
        EXPECT_NE(info.find("Geometry: 3D Point"), std::string::npos) << info;
        for (const char* field : {"name: String", "code: String", "N: Real", "E: Real", "Z: Real"})
            EXPECT_NE(info.find(field), std::string::npos) << format << ": " << field;
        EXPECT_NE(info.find("name (String) = 控制点3"), std::string::npos) << info;
        EXPECT_NE(info.find("POINT Z (500071.167 3380070.834 44.918)"), std::string::npos) << info;
        // And back, point for point.
        const ToolRun back = AsHeadedText(dir, file);
        EXPECT_EQ(back.out, "name,code,N,E,Z\r\n控制点3,KZD,3380070.834,500071.167,44.918\r\n"
                            "P2,,3380100.5,500100.25,45\r\n")
            << format << back.err;
    }
    // A Shapefile's old parts go with it: a .prj the new file lacks would misname it.
    ASSERT_EQ(RunConvert(dir, {"--from", "csv-header", "points.csv", "out.shp"}).exit_code, 0);
    EXPECT_FALSE(fs::exists(dir / "out.prj"));
    EXPECT_TRUE(fs::exists(dir / "out.dbf"));
}

TEST(ConvertGisLayer, RefusesWhatItCannotReadOrWriteAndLeavesTheTargetAsItWas) {
    TempDir dir;
    WriteBytes(dir / "points.jpt", "P1       TREE          350.123     120.456      45.600\r\n");
    WriteBytes(dir / "before.gpkg", "before");
    const struct {
        const char* name;
        Arguments arguments;
        const char* message;
        const char* input; // standard input, or none
    } cases[] = {
        {"no drawing", {"--from", "dxf", "points.jpt", "out.jpt"}, "GDAL cannot open", nullptr},
        {"standard input",
         {"--from", "shp", "-", "out.jpt"},
         "not from standard input",
         "points.jpt"},
        {"standard output", {"points.jpt", "--to", "gpkg", "-"}, "not to standard output", nullptr},
        {"a name GB2312 cannot hold",
         {"names.geojson", "--crs", "EPSG:4549", "before.gpkg"},
         "GB2312 cannot hold",
         nullptr},
    };
    WriteBytes(dir / "names.geojson",
               "{\"type\":\"FeatureCollection\",\"features\":[{\"type\":\"Feature\","
               "\"properties\":{\"name\":\"\xF0\x9F\x98\x80\"},\"geometry\":{\"type\":\"Point\","
               "\"coordinates\":[120.0,30.5]}}]}");
    for (const auto& c : cases) {
        const ToolRun run = RunConvert(dir, c.arguments, c.input ? dir / c.input : fs::path());
        EXPECT_EQ(run.exit_code, 1) << c.name;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.name << ": " << run.err;
        EXPECT_FALSE(fs::exists(dir / "out.jpt")) << c.name;
        EXPECT_EQ(ReadBytes(dir / "before.gpkg"), "before") << c.name;
    }
}

// A layer written without a system (no --crs) comes back as it was, with nothing to note, so
// --strict reads it: a GeoPackage's "undefined" system is no system, as a Shapefile without
// its .prj has none.
TEST(ConvertGisLayer, ALayerWrittenWithoutASystemIsReadBackAsItWasEvenWithStrict) {
    TempDir dir;
    WriteBytes(dir / "points.csv",
               "P1,TREE,350.123,120.456,45.6\r\nP2,WALL,4321000.5,512000.25,12\r\n");
    ASSERT_EQ(RunConvert(dir, {"points.csv", "points.jpt"}).exit_code, 0);
    const std::string job = ReadBytes(dir / "points.jpt");
    for (const char* layer : {"points.gpkg", "points.shp"}) {
        const ToolRun written = RunConvert(dir, {"points.jpt", layer});
        ASSERT_EQ(written.exit_code, 0) << layer << ": " << written.err;
        const ToolRun read = RunConvert(dir, {"--strict", layer, "back.jpt"});
        EXPECT_EQ(read.exit_code, 0) << layer << ": " << read.err;
        EXPECT_EQ(read.err, "") << layer;
        EXPECT_EQ(ReadBytes(dir / "back.jpt"), job) << layer;
        fs::remove(dir / "back.jpt");
    }
}

// A copy of the program whose library folder has no module, or a file that is no module: the
// drawing and GIS formats are refused with the reason, in the locale's language, and nothing
// is written; every other format converts as before.
TEST(ConvertGisLayer, WithoutItsModuleRefusesTheDrawingAndGisFormatsAndConvertsTheRest) {
    TempDir dir;
    const fs::path missing = dir / "missing" / "bin";
    const fs::path broken = dir / "broken" / "bin";
    for (const fs::path& bin : {missing, broken}) {
        fs::create_directories(bin);
        fs::copy_file(STATIONLINK_CLI, bin / "stationlink-cli");
        fs::copy(fs::path(STATIONLINK_CLI).parent_path() / "locale", bin / "locale",
                 fs::copy_options::recursive);
    }
    // Where the programs' run path looks for it (../lib/<triplet>/stationlink) in the build tree.
    const fs::path module_folder =
        fs::relative(STATIONLINK_GIS_MODULE, fs::path(STATIONLINK_CLI).parent_path()).parent_path();
    fs::create_directories(broken / module_folder);
    WriteBytes(broken / module_folder / "libstationlink-gis.so", "no shared library");
    WriteBytes(dir / "points.jpt", "P1       TREE          350.123     120.456      45.600\r\n");
    WriteBytes(dir / "points.shp", "no Shapefile either");
    WriteBytes(dir / "before.gpkg", "before");
    ASSERT_EQ(RunConvert(dir, {"points.jpt", "expected.dxf"}).exit_code, 0);
    const struct {
        const char* name;
        Arguments arguments;
        const char* message;
    } cases[] = {
        {"a Shapefile read", {"points.shp", "out.jpt"}, "cannot read file 'points.shp': "},
        {"a drawing read", {"--from", "dxf", "points.jpt", "out.jpt"}, "cannot read file"},
        {"a GeoPackage written",
         {"points.jpt", "before.gpkg"},
         "cannot write file 'before.gpkg': "},
    };
    for (const fs::path& bin : {missing, broken}) {
        const fs::path program = bin / "stationlink-cli";
        for (const auto& c : cases) {
            Arguments arguments{"convert"};
            arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
            const ToolRun run = RunProgram(program, dir.path(), arguments);
            EXPECT_EQ(run.exit_code, 1) << c.name;
            EXPECT_NE(run.err.find(c.message), std::string::npos) << c.name << ": " << run.err;
            EXPECT_NE(run.err.find("the drawing and GIS formats need the module "
                                   "libstationlink-gis.so, which cannot be loaded ("),
                      std::string::npos)
                << c.name << ": " << run.err;
            EXPECT_FALSE(fs::exists(dir / "out.jpt")) << c.name;
            EXPECT_EQ(ReadBytes(dir / "before.gpkg"), "before") << c.name;
        }
        const ToolRun chinese =
            RunProgram(program, dir.path(), {"convert", "points.shp", "out.jpt"}, {}, {},
                       {"LANG=zh_CN.UTF-8"});
        EXPECT_EQ(chinese.exit_code, 1);
        EXPECT_NE(chinese.err.find("无法读取文件“points.shp”：绘图和 GIS 格式需要模块 "
                                   "libstationlink-gis.so，但它无法加载（"),
                  std::string::npos)
            << chinese.err;
        const ToolRun drawing =
            RunProgram(program, dir.path(), {"convert", "points.jpt", "out.dxf"});
        EXPECT_EQ(drawing.exit_code, 0) << drawing.err;
        EXPECT_EQ(ReadBytes(dir / "out.dxf"), ReadBytes(dir / "expected.dxf"));
        fs::remove(dir / "out.dxf");
    }
}

} // namespace
