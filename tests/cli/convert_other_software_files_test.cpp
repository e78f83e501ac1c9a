// convert on small files that other software wrote, kept in fixtures/ with the script that
// remade them: other instruments' files against the same files as Total Open Station reads them
// (its CSV writer's output of each is kept beside it, and convert must find the same points in
// both; observations reduced to points agree with the points it computes within a millimetre,
// against the kept CSV and, where the program is installed, against it run on the file again),
// and a drawing ezdxf wrote and a Shapefile ogr2ogr wrote.
#include "cli/run_tool.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testing_support::RunConvert;
using testing_support::TempDir;
using testing_support::ToolRun;

const std::filesystem::path kFixtureFolder =
    std::filesystem::path(STATIONLINK_SOURCE_DIR) / "tests" / "cli" / "fixtures";
const std::filesystem::path kFixtures = kFixtureFolder / "total_open_station";

struct Point {
    std::string name;
    double n = 0, e = 0, z = 0;
};

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts(1);
    for (const char c : text) {
        if (c == separator)
            parts.emplace_back();
        else if (c != '\r')
            parts.back() += c;
    }
    return parts;
}

// The points of convert's headed comma text (name,code,N,E,Z), the header passed over.
std::vector<Point> PointsOf(const std::string& headed_text) {
    std::vector<Point> points;
    std::vector<std::string> lines = Split(headed_text, '\n');
    for (std::size_t line = 1; line < lines.size(); ++line) {
        if (lines[line].empty())
            continue;
        const std::vector<std::string> fields = Split(lines[line], ',');
        if (fields.size() != 5)
            return {};
        points.push_back(
            {fields[0], std::stod(fields[2]), std::stod(fields[3]), std::stod(fields[4])});
    }
    return points;
}

struct FixtureCase {
    const char* extension;
    // The roles of the CSV's columns pid, type, point_name, x (easting), y (northing), z; the
    // observations after them are passed over. Total Open Station keeps the point's name in
    // point_name, but SDR33's in pid, its leading zeros dropped: there only the coordinates are
    // compared.
    const char* columns;
    bool names_kept;
};
std::ostream& operator<<(std::ostream& out, const FixtureCase& c) {
    return out << c.extension;
}

class AgainstTotalOpenStation : public testing::TestWithParam<FixtureCase> {};

TEST_P(AgainstTotalOpenStation, FindsTheSamePointsInTheFileAndInItsCsv) {
    const FixtureCase& c = GetParam();
    TempDir dir;
    const std::string instrument_file = (kFixtures / ("job." + std::string(c.extension))).string();
    const std::string tos_csv =
        (kFixtures / ("job_" + std::string(c.extension) + "_tos.csv")).string();
    const ToolRun ours = RunConvert(dir, {"--to", "csv-header", instrument_file, "-"});
    ASSERT_EQ(ours.exit_code, 0) << ours.err;
    const ToolRun theirs = RunConvert(
        dir, {"--from", "csv-header", "--columns", c.columns, "--to", "csv-header", tos_csv, "-"});
    ASSERT_EQ(theirs.exit_code, 0) << theirs.err;

    const std::vector<Point> expected = PointsOf(theirs.out);
    const std::vector<Point> read = PointsOf(ours.out);
    ASSERT_FALSE(expected.empty()) << theirs.out;
    ASSERT_EQ(read.size(), expected.size()) << ours.out;
    for (std::size_t i = 0; i < read.size(); ++i) {
        if (c.names_kept) {
            EXPECT_EQ(read[i].name, expected[i].name);
        }
        EXPECT_DOUBLE_EQ(read[i].n, expected[i].n) << read[i].name;
        EXPECT_DOUBLE_EQ(read[i].e, expected[i].e) << read[i].name;
        EXPECT_DOUBLE_EQ(read[i].z, expected[i].z) << read[i].name;
    }
}

const FixtureCase kFixtureCases[] = {
    {"gsi", "-,-,name,E,N,Z", true},
    {"sdr", "name,-,-,E,N,Z", false},
    {"rw5", "-,-,name,E,N,Z", true},
    {"raw", "-,-,name,E,N,Z", true},
};
INSTANTIATE_TEST_SUITE_P(InstrumentFiles, AgainstTotalOpenStation, testing::ValuesIn(kFixtureCases),
                         [](const testing::TestParamInfo<FixtureCase>& info) {
                             return std::string(info.param.extension);
                         });

constexpr double kMillimetre = 0.001;

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Unquoted(const std::string& field) {
    return field.size() >= 2 && field.front() == '"' && field.back() == '"'
               ? field.substr(1, field.size() - 2)
               : field;
}

// The points of Total Open Station's CSV (pid, type, point_name, x, y, z, ...), header passed
// over, at full precision, as it computed them.
std::vector<Point> PointsOfTheirCsv(const std::string& csv) {
    std::vector<Point> points;
    const std::vector<std::string> lines = Split(csv, '\n');
    for (std::size_t line = 1; line < lines.size(); ++line) {
        const std::vector<std::string> fields = Split(lines[line], ',');
        if (fields.size() >= 6)
            points.push_back({Unquoted(fields[2]), std::stod(fields[4]), std::stod(fields[3]),
                              std::stod(fields[5])});
    }
    return points;
}

struct ReductionCase {
    const char* extension;
    // The file Total Open Station reduces as the reference, and its name of that format. It
    // reads a Nikon sideshot's vertical angle as an elevation angle, where the instrument
    // records the zenith angle (102 degrees in its own sample), and reads no SDR observation at
    // all: for Nikon and SDR the reference is the same observations written as RW5.
    const char* reference_extension;
    const char* their_format;
};
std::ostream& operator<<(std::ostream& out, const ReductionCase& c) {
    return out << c.extension;
}

std::filesystem::path FileOf(const ReductionCase& c) {
    return kFixtures / ("sideshots." + std::string(c.extension));
}

std::filesystem::path ReferenceOf(const ReductionCase& c) {
    return kFixtures / ("sideshots." + std::string(c.reference_extension));
}

void ExpectSamePoints(const std::vector<Point>& read, const std::vector<Point>& expected) {
    ASSERT_FALSE(expected.empty());
    ASSERT_EQ(read.size(), expected.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].name, expected[i].name);
        EXPECT_NEAR(read[i].n, expected[i].n, kMillimetre) << read[i].name;
        EXPECT_NEAR(read[i].e, expected[i].e, kMillimetre) << read[i].name;
        EXPECT_NEAR(read[i].z, expected[i].z, kMillimetre) << read[i].name;
    }
}

class ReducedLikeTotalOpenStation : public testing::TestWithParam<ReductionCase> {};

// The computed points are what the file asks for: --strict passes them, and the note says how
// many were computed.
TEST_P(ReducedLikeTotalOpenStation, MatchesItsKeptCsvAndSaysThePointsAreComputed) {
    const ReductionCase& c = GetParam();
    TempDir dir;
    const ToolRun ours =
        RunConvert(dir, {"--strict", "--to", "csv-header", FileOf(c).string(), "-"});
    ASSERT_EQ(ours.exit_code, 0) << ours.err;
    EXPECT_NE(ours.err.find("computed from their station and observations"), std::string::npos)
        << ours.err;
    const std::filesystem::path kept =
        kFixtures / ("sideshots_" + std::string(c.reference_extension) + "_tos.csv");
    ExpectSamePoints(PointsOf(ours.out), PointsOfTheirCsv(ReadText(kept)));
}

TEST_P(ReducedLikeTotalOpenStation, MatchesTheProgramRunOnTheSameFile) {
    if (std::system("command -v totalopenstation-cli-parser >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "Total Open Station is not installed";
    const ReductionCase& c = GetParam();
    TempDir dir;
    const std::filesystem::path theirs = dir.path() / "theirs.csv";
    const std::string command = "totalopenstation-cli-parser -i '" + ReferenceOf(c).string() +
                                "' -f " + c.their_format + " -t csv -o '" + theirs.string() +
                                "' --overwrite >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const ToolRun ours = RunConvert(dir, {"--to", "csv-header", FileOf(c).string(), "-"});
    ASSERT_EQ(ours.exit_code, 0) << ours.err;
    ExpectSamePoints(PointsOf(ours.out), PointsOfTheirCsv(ReadText(theirs)));
}

const ReductionCase kReductionCases[] = {
    {"rw5", "rw5", "carlson_rw5"},
    {"raw", "rw5", "carlson_rw5"},
    {"sdr", "rw5", "carlson_rw5"},
};
INSTANTIATE_TEST_SUITE_P(Sideshots, ReducedLikeTotalOpenStation, testing::ValuesIn(kReductionCases),
                         [](const testing::TestParamInfo<ReductionCase>& info) {
                             return std::string(info.param.extension);
                         });

// Total Open Station writes its points' grid coordinates into GeoJSON without a "crs", which
// by the standard makes them longitudes and latitudes they cannot be: they are read as grid
// coordinates, with --crs and without, each point noted, and --strict refuses them.
TEST(OtherSoftwareFile, GridCoordinatesOfTotalOpenStationsGeoJsonAreReadAsSuch) {
    TempDir dir;
    const std::string geojson = (kFixtures / "sideshots_rw5_tos.geojson").string();
    const std::vector<Point> expected =
        PointsOfTheirCsv(ReadText(kFixtures / "sideshots_rw5_tos.csv"));
    for (const std::vector<std::string>& grid :
         {std::vector<std::string>{"--crs", "EPSG:4549"}, std::vector<std::string>{}}) {
        std::vector<std::string> arguments = grid;
        arguments.insert(arguments.end(), {"--to", "csv-header", geojson, "-"});
        const ToolRun ours = RunConvert(dir, arguments);
        ASSERT_EQ(ours.exit_code, 0) << ours.err;
        ExpectSamePoints(PointsOf(ours.out), expected);
        EXPECT_NE(ours.err.find("5 points read as grid coordinates, which the file's system says "
                                "are longitude and latitude but cannot be, first the feature "
                                "numbered 1"),
                  std::string::npos)
            << ours.err;
        arguments.insert(arguments.begin(), "--strict");
        EXPECT_EQ(RunConvert(dir, arguments).exit_code, 1);
    }
}

TEST(OtherSoftwareFile, AnEzdxfDrawingAndAnOgr2ogrShapefileGiveTheirPoints) {
    TempDir dir;
    for (const char* file : {"ezdxf_r12.dxf", "ogr2ogr_points.shp"}) {
        const ToolRun run = RunConvert(dir, {"--to", "csv-header", "--to-encoding", "utf-8",
                                             (kFixtureFolder / "gis" / file).string(), "-"});
        EXPECT_EQ(run.exit_code, 0) << file << run.err;
        EXPECT_EQ(run.out, "name,code,N,E,Z\r\n控制点1,KZD,3380070.834,500071.167,44.918\r\n"
                           "P2,TREE,3380100.5,500100.25,45\r\n")
            << file;
        EXPECT_EQ(run.err, "") << file;
    }
}

} // namespace
