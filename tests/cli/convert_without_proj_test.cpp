// stationlink-cli opens PROJ only when a coordinate system is used: a copy of the program that
// looks for PROJ's library under a name no folder has refuses every conversion and fit that
// needs a system or a transformation, with the reason in the locale's language, and converts
// everything else as before.
#include "cli/run_tool.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testing_support::ReadBytes;
using testing_support::RunConvert;
using testing_support::RunProgram;
using testing_support::TempDir;
using testing_support::ToolRun;
using testing_support::WriteBytes;
namespace fs = std::filesystem;

namespace {

using Arguments = std::vector<std::string>;

// A copy of the tool in `bin` with every "<soname>\0" in it made a name of the same length that
// no folder has; how many there were.
int CopyLookingForAnotherProj(const fs::path& bin, const std::string& missing) {
    fs::create_directories(bin);
    std::string program = ReadBytes(STATIONLINK_CLI);
    const std::string soname = std::string(STATIONLINK_PROJ_SONAME) + '\0';
    int replaced = 0;
    for (std::size_t at = program.find(soname); at != std::string::npos;
         at = program.find(soname, at + soname.size())) {
        program.replace(at, missing.size(), missing);
        ++replaced;
    }
    WriteBytes(bin / "stationlink-cli", program);
    fs::permissions(bin / "stationlink-cli", fs::perms::owner_all);
    fs::copy(fs::path(STATIONLINK_CLI).parent_path() / "locale", bin / "locale",
             fs::copy_options::recursive);
    return replaced;
}

TEST(ConvertWithoutProj, RefusesWhatNeedsACoordinateSystemAndConvertsTheRest) {
    TempDir dir;
    const std::string missing =
        std::string(std::string(STATIONLINK_PROJ_SONAME).size() - 3, 'x') + ".so";
    const fs::path program = dir / "bin" / "stationlink-cli";
    // No copy of the name means PROJ is linked into this build, or named elsewhere.
    ASSERT_GE(CopyLookingForAnotherProj(dir / "bin", missing), 1);
    WriteBytes(dir / "points.jpt", "P1       TREE          350.123     120.456      45.600\r\n");
    ASSERT_EQ(RunConvert(dir, {"points.jpt", "expected.dxf"}).exit_code, 0);
    ASSERT_EQ(RunConvert(dir, {"points.jpt", "expected.pts"}).exit_code, 0);
    WriteBytes(dir / "four.txt",
               "model = four\ndn = 12.5\nde = -40.25\nrotation = 35\nscale = 8\n");
    WriteBytes(dir / "old.csv", "A,,1000,2000,0\r\nB,,1500,2600,0\r\nC,,1200,2900,0\r\n");
    WriteBytes(dir / "new.csv", "A,,1100,2100,0\r\nB,,1600,2700,0\r\nC,,1300,3000,0\r\n");
    const std::string reason = "coordinate systems need PROJ's library " + missing +
                               ", which cannot be loaded (" + missing +
                               ": cannot open shared object file";
    const struct {
        const char* name;
        Arguments arguments;
        const char* output;
    } cases[] = {
        {"a map in WGS 84",
         {"convert", "--crs", "cgcs2000-3-cm117", "points.jpt", "out.geojson"},
         "out.geojson"},
        {"a KML file", {"convert", "--crs", "EPSG:4548", "points.jpt", "out.kml"}, "out.kml"},
        {"headed text and its .prj",
         {"convert", "--crs", "4548", "--to", "csv-header", "points.jpt", "out.csv"},
         "out.csv"},
        // Written through the CAD and GIS module, whose own PROJ would leave the area unchecked.
        {"a Shapefile in its system",
         {"convert", "--crs", "4548", "points.jpt", "out.shp"},
         "out.shp"},
        {"fitted parameters applied",
         {"convert", "--transform", "four.txt", "points.jpt", "out.jpt"},
         "out.jpt"},
        {"a fit", {"fit", "--model", "four", "old.csv", "new.csv", "-o", "out.txt"}, "out.txt"},
    };
    for (const auto& c : cases) {
        const ToolRun run = RunProgram(program, dir.path(), c.arguments);
        EXPECT_EQ(run.exit_code, 1) << c.name << ": " << run.err;
        EXPECT_NE(run.err.find(reason), std::string::npos) << c.name << ": " << run.err;
        EXPECT_FALSE(fs::exists(dir / c.output)) << c.name;
        EXPECT_FALSE(fs::exists(dir / "out.prj")) << c.name;
    }
    const ToolRun chinese =
        RunProgram(program, dir.path(), {"convert", "--crs", "4548", "points.jpt", "out.geojson"},
                   {}, {}, {"LANG=zh_CN.UTF-8"});
    EXPECT_EQ(chinese.exit_code, 1);
    EXPECT_NE(chinese.err.find("坐标系需要 PROJ 的库 " + missing + "，但它无法加载（"),
              std::string::npos)
        << chinese.err;
    for (const char* output : {"out.dxf", "out.pts"}) {
        const ToolRun run = RunProgram(program, dir.path(), {"convert", "points.jpt", output});
        EXPECT_EQ(run.exit_code, 0) << output << ": " << run.err;
        EXPECT_EQ(
            ReadBytes(dir / output),
            ReadBytes(dir / (std::string("expected") + fs::path(output).extension().string())));
    }
    const ToolRun version = RunProgram(program, dir.path(), {"--version"});
    EXPECT_EQ(version.exit_code, 0) << version.err;
}

} // namespace
