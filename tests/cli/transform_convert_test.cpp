// stationlink-cli with coordinate systems and fitted transformations: --crs takes only a grid
// system, points far outside it are noted and refused with --strict, a weak datum step is named,
// `fit` finds the parameters that moved a file and flags a point that does not follow them, and
// `convert --transform` applies them.
#include "cli/run_tool.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

using testing_support::ReadBytes;
using testing_support::RunConvert;
using testing_support::RunTool;
using testing_support::TempDir;
using testing_support::ToolRun;
using testing_support::WriteBytes;
namespace fs = std::filesystem;

namespace {

// Twenty points of a 20 km job in Beijing 1954, 3° zone of central meridian 117E.
std::string SourceCsv() {
    std::string csv;
    for (int i = 0; i < 20; ++i) {
        char line[128];
        std::snprintf(line, sizeof line, "K%d,,%.3f,%.3f,%.3f\r\n", i + 1,
                      3380000 + 20000.0 * ((i * 7) % 20) / 20,
                      490000 + 20000.0 * ((i * 11) % 20) / 20, 20.0 + (i * 13) % 60);
        csv += line;
    }
    return csv;
}

constexpr const char* kSevenParams = "model = seven\n"
                                     "from_crs = beijing1954-3-cm117\n"
                                     "to_crs = cgcs2000-3-cm117\n"
                                     "tx = -15.4321\nty = 140.2468\ntz = 60.8642\n"
                                     "rx = -2.1357\nry = 1.3579\nrz = -3.7531\n"
                                     "scale = 4.2468\n";

// The value of `key = value` in a parameters file.
double ParamOf(const std::string& text, const std::string& key) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with(key + " = "))
            return std::stod(line.substr(key.size() + 3));
    ADD_FAILURE() << key << " missing in " << text;
    return NAN;
}

// Field `index` (0 name, 2 N, 3 E, 4 Z) of the line of point `name` in comma text.
double FieldOf(const std::string& csv, const std::string& name, int index) {
    std::istringstream lines(csv);
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with(name + ","))
            continue;
        std::istringstream fields(line);
        std::string field;
        for (int i = 0; i <= index; ++i)
            std::getline(fields, field, ',');
        return std::stod(field);
    }
    ADD_FAILURE() << name << " missing";
    return NAN;
}

TEST(ConvertCrs, OnlyAProjectedSystemHoldsGridCoordinates) {
    TempDir dir;
    WriteBytes(dir / "in.csv", "P1,,3380000,500000,10\r\n");
    const struct {
        const char* crs;
        const char* said;
    } cases[] = {
        {"EPSG:4326", "--crs: EPSG:4326 (WGS 84) is a geographic system (longitude and latitude), "
                      "not a projected one with grid N and E"},
        {"EPSG:4490", "is a geographic system"},
        {"EPSG:4978", "--crs: EPSG:4978 (WGS 84) is a geocentric system"},
    };
    for (const auto& test : cases)
        for (const char* output : {"out.geojson", "out.kml"}) {
            const ToolRun run = RunConvert(dir, {"--crs", test.crs, "in.csv", output});
            EXPECT_EQ(run.exit_code, 2) << test.crs;
            EXPECT_NE(run.err.find(test.said), std::string::npos) << run.err;
            EXPECT_FALSE(fs::exists(dir / output));
        }
}

TEST(ConvertCrs, APointFarOutsideItsZoneIsNotedAndRefusedWithStrict) {
    TempDir dir;
    WriteBytes(dir / "in.csv", "NEAR,,3380000,500000,10\r\nFAR,,3380000,2500000,10\r\n"
                               "FAR2,,3390000,2500000,10\r\n");
    ToolRun run = RunConvert(dir, {"--crs", "cgcs2000-3-cm117", "in.csv", "out.geojson"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_NE(run.err.find("stationlink-cli convert: 2 points more than 0.5 degrees outside the "
                           "area of use of EPSG:4548, first 'FAR'"),
              std::string::npos)
        << run.err;
    EXPECT_TRUE(fs::exists(dir / "out.geojson"));
    run = RunConvert(dir, {"--strict", "--crs", "cgcs2000-3-cm117", "in.csv", "strict.geojson"});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.err.find("first 'FAR'"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(dir / "strict.geojson"));
    // Headed comma text with a .prj is checked alike.
    run = RunConvert(
        dir, {"--strict", "--to", "csv-header", "--crs", "EPSG:4548", "in.csv", "strict.csv"});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_FALSE(fs::exists(dir / "strict.csv"));
    // And so is a Shapefile, written in the grid.
    run = RunConvert(dir, {"--crs", "EPSG:4548", "in.csv", "loose.shp"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_NE(run.err.find("first 'FAR'"), std::string::npos) << run.err;
    run = RunConvert(dir, {"--strict", "--crs", "EPSG:4548", "in.csv", "strict.shp"});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_FALSE(fs::exists(dir / "strict.shp"));
    // Inside the zone nothing is said.
    WriteBytes(dir / "near.csv", "NEAR,,3380000,500000,10\r\n");
    run = RunConvert(dir, {"--strict", "--crs", "utm50n", "near.csv", "near.geojson"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.err, "");
}

TEST(ConvertCrs, Beijing1954ToGeoJsonNamesTheMissingDatumShift) {
    TempDir dir;
    WriteBytes(dir / "in.csv", SourceCsv());
    const ToolRun run = RunConvert(dir, {"--crs", "beijing1954-3-cm117", "in.csv", "out.geojson"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.err, "stationlink-cli convert: Beijing 1954 → WGS 84: no datum shift known to "
                       "PROJ (accuracy unknown); use fitted parameters for a real tie\n");
}

TEST(FitCommand, FindsTheSevenParametersThatMovedAFileAndConvertAppliesThem) {
    TempDir dir;
    WriteBytes(dir / "known.txt", kSevenParams);
    WriteBytes(dir / "old.csv", SourceCsv());
    ToolRun run = RunConvert(dir, {"--transform", "known.txt", "old.csv", "new.csv"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    run = RunTool(dir.path(), {"fit", "--model", "seven", "--from-crs", "beijing1954-3-cm117",
                               "--to-crs", "EPSG:4548", "old.csv", "new.csv", "-o", "fitted.txt"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_NE(run.out.find("20 common points used"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("taken as ellipsoidal heights"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("no point beyond 3 x RMS"), std::string::npos) << run.out;
    const std::string fitted = ReadBytes(dir / "fitted.txt");
    // The targets were written to the millimetre: the fit is as good as that allows.
    EXPECT_NEAR(ParamOf(fitted, "tx"), -15.4321, 0.05);
    EXPECT_NEAR(ParamOf(fitted, "rz"), -3.7531, 0.01);
    EXPECT_NEAR(ParamOf(fitted, "scale"), 4.2468, 0.05);
    run = RunConvert(dir, {"--transform", "fitted.txt", "old.csv", "again.csv"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const std::string expected = ReadBytes(dir / "new.csv"), again = ReadBytes(dir / "again.csv");
    for (int i = 1; i <= 20; ++i)
        for (int field : {2, 3, 4})
            EXPECT_NEAR(FieldOf(again, "K" + std::to_string(i), field),
                        FieldOf(expected, "K" + std::to_string(i), field), 0.0015);
}

TEST(FitCommand, FlagsAPointMovedByHalfAMetreInTheFourParameterFit) {
    TempDir dir;
    WriteBytes(dir / "known.txt", "model = four\ndn = 12.5\nde = -40.25\nrotation = 35\n"
                                  "scale = 8\n");
    WriteBytes(dir / "old.csv", SourceCsv());
    ASSERT_EQ(RunConvert(dir, {"--transform", "known.txt", "old.csv", "new.csv"}).exit_code, 0);
    std::string moved = ReadBytes(dir / "new.csv");
    const std::size_t at = moved.find("K5,");
    ASSERT_NE(at, std::string::npos);
    const double n = FieldOf(moved, "K5", 2);
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", n);
    char bumped[32];
    std::snprintf(bumped, sizeof bumped, "%.3f", n + 0.5);
    moved.replace(moved.find(text, at), std::string(text).size(), bumped);
    WriteBytes(dir / "new.csv", moved);
    const ToolRun run =
        RunTool(dir.path(), {"fit", "--model", "four", "old.csv", "new.csv", "-o", "p.txt"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    std::istringstream lines(run.out);
    std::size_t flagged = 0;
    for (std::string line; std::getline(lines, line);)
        if (line.find("> 3 x RMS") != std::string::npos) {
            ++flagged;
            EXPECT_TRUE(line.starts_with("  K5 ")) << line;
        }
    EXPECT_EQ(flagged, 1u) << run.out;
    EXPECT_NE(run.out.find("Heights: Z passes unchanged"), std::string::npos) << run.out;
}

TEST(FitCommand, UsageErrorsAndDegenerateGeometry) {
    TempDir dir;
    WriteBytes(dir / "a.csv", "A,,1000,2000,0\r\nB,,1000,2000,0\r\n");
    WriteBytes(dir / "b.csv", "A,,1100,2100,0\r\nB,,1100,2100,0\r\nC,,0,0,0\r\n");
    const struct {
        std::vector<std::string> arguments;
        int exit_code;
        const char* said;
    } cases[] = {
        {{"fit", "a.csv", "b.csv"}, 2, "--model four or --model seven is needed"},
        {{"fit", "--model", "seven", "--to-crs", "utm50n", "a.csv", "b.csv"},
         2,
         "--model seven needs --from-crs"},
        {{"fit", "--model", "seven", "--from-crs", "EPSG:4326", "--to-crs", "utm50n", "a.csv",
          "b.csv"},
         2,
         "--from-crs: EPSG:4326 (WGS 84) is a geographic system"},
        {{"fit", "--model", "four", "a.csv"}, 2, "SOURCE and TARGET are needed"},
        {{"fit", "--model", "four", "a.csv", "b.csv"}, 1, "all on one spot"},
        {{"fit", "--model", "four", "a.csv", "missing.csv"}, 1, "missing.csv"},
    };
    for (const auto& test : cases) {
        const ToolRun run = RunTool(dir.path(), test.arguments);
        EXPECT_EQ(run.exit_code, test.exit_code) << run.err;
        EXPECT_NE(run.err.find(test.said), std::string::npos) << run.err;
    }
}

TEST(ConvertTransform, NamesWhatIsWrongWithAParametersFile) {
    TempDir dir;
    WriteBytes(dir / "in.csv", "A,,1000,2000,0\r\n");
    WriteBytes(dir / "bad.txt", "model = four\ndn = 1\n");
    ToolRun run = RunConvert(dir, {"--transform", "bad.txt", "in.csv", "out.csv"});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.err.find("de is missing"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(dir / "out.csv"));
    WriteBytes(dir / "seven.txt", kSevenParams);
    run = RunConvert(dir, {"--transform", "seven.txt", "--crs", "utm50n", "in.csv", "out.geojson"});
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_NE(run.err.find("after --transform the points are in EPSG:4548"), std::string::npos)
        << run.err;
}

} // namespace

namespace {

// Beijing 1954 has a tie of its own for a basin in the south of the 114E zone and none for the
// rest: a map of a job reaching into the basin and out of it goes through one operation, and a
// point read back from the map comes back where it was.
TEST(ConvertCrs, AMapReadBackGoesTheSameWayItWasWritten) {
    TempDir dir;
    WriteBytes(dir / "job.csv",
               "P1,,3380000.000,500000.000,10\r\nP2,,2500000.000,500000.000,10\r\n");
    for (const char* map : {"job.geojson", "job.kml"}) {
        ASSERT_EQ(RunConvert(dir, {"--crs", "beijing1954-3-cm114", "job.csv", map}).exit_code, 0);
        const ToolRun run = RunConvert(dir, {"--crs", "beijing1954-3-cm114", map, "back.csv"});
        ASSERT_EQ(run.exit_code, 0) << run.err;
        const std::string back = ReadBytes(dir / "back.csv");
        for (const char* name : {"P1", "P2"}) {
            EXPECT_NEAR(FieldOf(back, name, 3), 500000, 0.001) << map << " " << name;
        }
        EXPECT_NEAR(FieldOf(back, "P2", 2), 2500000, 0.001) << map;
    }
}

} // namespace
