// The four- and seven-parameter fits: parameters made up beforehand come back from common points
// moved by them, applying them reproduces the targets, PROJ's cs2cs applies the same tie to the
// same coordinates, an outlier is flagged, degenerate geometry is refused, and the parameters'
// file reads back what it wrote and tells what is wrong with one written by hand.
#include "exchange/common_points.h"
#include "exchange/point_transform.h"
#include "exchange/transform_params.h"
#include "pointbook/point_line.h"
#include "support/run_command.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>

using exchange::CommonPoint;
using exchange::TransformModel;
using exchange::TransformParams;
using testing_support::RunCommand;
using testing_support::TempDir;

namespace {

constexpr int kBeijingZone39 = 2415;  // Beijing 1954 / 3-degree Gauss-Kruger zone 39
constexpr int kCgcs2000Zone39 = 4527; // CGCS2000 / 3-degree Gauss-Kruger zone 39

TransformParams KnownSeven() {
    TransformParams params;
    params.model = TransformModel::tmSeven;
    params.seven = {-15.4321, 140.2468, 60.8642, -2.1357, 1.3579, -3.7531, 4.2468};
    params.from_epsg = kBeijingZone39;
    params.to_epsg = kCgcs2000Zone39;
    return params;
}

TransformParams KnownFour() {
    TransformParams params;
    params.four = {3379876.1234, 502345.6789, 125.3456, -12.5432};
    return params;
}

// Source points spread over a job of about 20 km, in a grid of the given origin.
std::vector<std::array<double, 3>> SourcePoints(double n0, double e0, int count) {
    std::vector<std::array<double, 3>> points;
    for (int i = 0; i < count; ++i)
        points.push_back({n0 + 20000.0 * ((i * 7) % count) / count,
                          e0 + 20000.0 * ((i * 11) % count) / count, 20.0 + (i * 13) % 60});
    return points;
}

// Common points whose targets are the sources moved by `params` through PROJ.
std::vector<CommonPoint> CommonPointsMadeWith(const TransformParams& params,
                                              const std::vector<std::array<double, 3>>& sources) {
    const auto made = exchange::PointTransform::FromParams(params);
    EXPECT_TRUE(made.transform) << made.error;
    std::vector<CommonPoint> points;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const auto& [n, e, z] = sources[i];
        const auto moved = made.transform->Apply(e, n, z);
        EXPECT_TRUE(moved);
        points.push_back({"P" + std::to_string(i + 1),
                          {n, e, z},
                          {(*moved)[1], (*moved)[0],
                           params.model == TransformModel::tmSeven ? (*moved)[2] : z}});
    }
    return points;
}

exchange::FitRequest RequestOf(const TransformParams& params) {
    return {params.model, params.from_epsg, params.to_epsg};
}

TEST(SevenParameterFit, GivesBackTheParametersTheTargetsWereMadeWith) {
    const TransformParams known = KnownSeven();
    const auto points = CommonPointsMadeWith(known, SourcePoints(3380000, 39490000, 12));
    const exchange::FitReport report = exchange::FitCommonPoints(points, RequestOf(known));
    ASSERT_EQ(report.error, "");
    const auto& got = report.params.seven;
    EXPECT_NEAR(got.tx, known.seven.tx, 1e-4);
    EXPECT_NEAR(got.ty, known.seven.ty, 1e-4);
    EXPECT_NEAR(got.tz, known.seven.tz, 1e-4);
    EXPECT_NEAR(got.rx, known.seven.rx, 1e-3);
    EXPECT_NEAR(got.ry, known.seven.ry, 1e-3);
    EXPECT_NEAR(got.rz, known.seven.rz, 1e-3);
    EXPECT_NEAR(got.scale, known.seven.scale, 1e-3);
    EXPECT_LT(report.rms, 1e-3);
    for (const auto& row : report.residuals)
        EXPECT_FALSE(row.flagged) << row.name;
}

TEST(FourParameterFit, GivesBackTheParametersTheTargetsWereMadeWith) {
    // A local grid with small coordinates, and an old grid with large ones.
    for (const auto& origin :
         {std::array<double, 2>{1000, 2000}, std::array<double, 2>{3380000, 39490000}}) {
        const TransformParams known = KnownFour();
        const auto points = CommonPointsMadeWith(known, SourcePoints(origin[0], origin[1], 9));
        const exchange::FitReport report = exchange::FitCommonPoints(points, RequestOf(known));
        ASSERT_EQ(report.error, "");
        EXPECT_NEAR(report.params.four.shift_n, known.four.shift_n, 1e-4) << origin[0];
        EXPECT_NEAR(report.params.four.shift_e, known.four.shift_e, 1e-4) << origin[0];
        EXPECT_NEAR(report.params.four.rotation, known.four.rotation, 1e-3) << origin[0];
        EXPECT_NEAR(report.params.four.scale, known.four.scale, 1e-3) << origin[0];
        EXPECT_LT(report.rms, 1e-3);
    }
}

TEST(FittedParameters, AppliedFromTheirFileReproduceTheTargetsWithinAMillimetre) {
    TempDir dir;
    for (const TransformParams& known : {KnownFour(), KnownSeven()}) {
        const auto points = CommonPointsMadeWith(known, SourcePoints(3380000, 39490000, 10));
        const auto report = exchange::FitCommonPoints(points, RequestOf(known));
        ASSERT_EQ(report.error, "");
        ASSERT_FALSE(exchange::SaveParamsFile(dir / "tie.txt", report.params));
        const auto read = exchange::LoadParamsFile(dir / "tie.txt");
        ASSERT_TRUE(read.params) << read.error;
        const auto made = exchange::PointTransform::FromParams(*read.params);
        ASSERT_TRUE(made.transform) << made.error;
        for (const CommonPoint& point : points) {
            const auto moved =
                made.transform->Apply(point.source.e, point.source.n, point.source.z);
            ASSERT_TRUE(moved);
            EXPECT_NEAR((*moved)[1], point.target.n, 1e-3) << point.name;
            EXPECT_NEAR((*moved)[0], point.target.e, 1e-3) << point.name;
            EXPECT_NEAR((*moved)[2], point.target.z, 1e-3) << point.name;
        }
    }
}

TEST(SevenParameters, AgreeWithCs2csRunningTheSameTieWithinAMillimetre) {
    if (!std::filesystem::exists("/usr/bin/cs2cs"))
        GTEST_SKIP() << "PROJ's cs2cs is not installed";
    const TransformParams known = KnownSeven();
    const auto made = exchange::PointTransform::FromParams(known);
    ASSERT_TRUE(made.transform) << made.error;
    // cs2cs's +towgs84 takes the position vector convention: the same rotations with the
    // opposite sign.
    const auto& p = known.seven;
    char towgs84[256];
    std::snprintf(towgs84, sizeof towgs84, "+towgs84=%.6f,%.6f,%.6f,%.6f,%.6f,%.6f,%.6f", p.tx,
                  p.ty, p.tz, -p.rx, -p.ry, -p.rz, p.scale);
    const std::string source =
        std::string("+proj=tmerc +lat_0=0 +lon_0=117 +k=1 +x_0=39500000 +y_0=0 +ellps=krass ") +
        towgs84 + " +units=m";
    const std::string target = "+proj=tmerc +lat_0=0 +lon_0=117 +k=1 +x_0=39500000 +y_0=0 "
                               "+ellps=GRS80 +towgs84=0,0,0 +units=m";
    TempDir dir;
    std::string input;
    const auto sources = SourcePoints(3380000, 39490000, 6);
    for (const auto& [n, e, z] : sources) {
        char line[128];
        std::snprintf(line, sizeof line, "%.4f %.4f %.4f\n", e, n, z);
        input += line;
    }
    testing_support::WriteBytes(dir / "in.txt", input);
    const std::string output = RunCommand("/usr/bin/cs2cs --3d -f %.6f " + source + " +to " +
                                          target + " < " + testing_support::Quoted(dir / "in.txt"));
    std::istringstream lines(output);
    for (const auto& [n, e, z] : sources) {
        double cs_e = 0, cs_n = 0, cs_z = 0;
        ASSERT_TRUE(lines >> cs_e >> cs_n >> cs_z) << output;
        const auto moved = made.transform->Apply(e, n, z);
        ASSERT_TRUE(moved);
        EXPECT_NEAR((*moved)[0], cs_e, 1e-3);
        EXPECT_NEAR((*moved)[1], cs_n, 1e-3);
        EXPECT_NEAR((*moved)[2], cs_z, 1e-3);
    }
}

TEST(FitResiduals, FlagAPointMovedByHalfAMetre) {
    for (const TransformParams& known : {KnownFour(), KnownSeven()}) {
        auto points = CommonPointsMadeWith(known, SourcePoints(3380000, 39490000, 20));
        points[7].target.n += 0.5;
        const auto report = exchange::FitCommonPoints(points, RequestOf(known));
        ASSERT_EQ(report.error, "");
        for (std::size_t i = 0; i < report.residuals.size(); ++i)
            EXPECT_EQ(report.residuals[i].flagged, i == 7) << report.residuals[i].name;
        const std::string text = exchange::MakeFitReportText(report, {});
        EXPECT_NE(text.find("P8  "), std::string::npos) << text;
        EXPECT_NE(text.find("> 3 x RMS"), std::string::npos) << text;
        // Left out, the point no longer spoils the fit, and its residual shows the move.
        points[7].used = false;
        const auto again = exchange::FitCommonPoints(points, RequestOf(known));
        EXPECT_LT(again.rms, 1e-3);
        EXPECT_NEAR(again.residuals[7].dn, 0.5, 1e-3);
        EXPECT_FALSE(again.residuals[7].flagged);
    }
}

TEST(FitGeometry, TooFewPointsOrPointsOnOneSpotOrLineAreErrors) {
    struct Case {
        TransformModel model;
        std::vector<std::array<double, 3>> sources;
        const char* error;
    };
    const std::vector<Case> cases = {
        {TransformModel::tmFour, {{3380000, 39490000, 1}}, "at least 2 common points"},
        {TransformModel::tmFour, {{3380000, 39490000, 1}, {3380000, 39490000, 2}}, "one spot"},
        {TransformModel::tmSeven,
         {{3380000, 39490000, 1}, {3381000, 39491000, 1}},
         "at least 3 common points"},
        {TransformModel::tmSeven,
         {{3380000, 39490000, 1}, {3380000.0001, 39490000, 1}, {3380000, 39490000.0002, 1}},
         "one spot"},
        {TransformModel::tmSeven,
         {{3380000, 39490000, 0}, {3381000, 39491000, 0}, {3382000, 39492000, 0}},
         "one line"},
    };
    for (const Case& test : cases) {
        TransformParams params = test.model == TransformModel::tmFour ? KnownFour() : KnownSeven();
        const auto report = exchange::FitCommonPoints(CommonPointsMadeWith(params, test.sources),
                                                      RequestOf(params));
        EXPECT_NE(report.error.find(test.error), std::string::npos) << "[" << report.error << "]";
    }
    // Seven parameters between systems that are no grids.
    TransformParams params = KnownSeven();
    params.from_epsg = 4326;
    const auto report = exchange::FitCommonPoints({}, RequestOf(params));
    EXPECT_NE(report.error.find("geographic"), std::string::npos) << "[" << report.error << "]";
}

TEST(CommonPointMatching, PairsByNameAndCountsThePointsWithoutPartner) {
    using pointbook::MakePointLine;
    const std::vector<std::string> source = {MakePointLine("A", "", "1", "2", "3"),
                                             MakePointLine("B", "", "4", "5", "6"),
                                             MakePointLine("C", "", "7", "8", "9")};
    const std::vector<std::string> target = {
        MakePointLine("C", "", "17", "18", "19"), MakePointLine("A", "", "11", "12", "13"),
        MakePointLine("D", "", "0", "0", "0"), MakePointLine("E", "", "0", "0", "0")};
    const auto match = exchange::MatchCommonPoints(source, target);
    ASSERT_EQ(match.error, "");
    ASSERT_EQ(match.points.size(), 2u);
    EXPECT_EQ(match.points[0].name, "A");
    EXPECT_EQ(match.points[0].target.n, 11);
    EXPECT_EQ(match.points[1].name, "C");
    EXPECT_EQ(match.points[1].target.z, 19);
    EXPECT_EQ(match.source_only, 1u);
    EXPECT_EQ(match.target_only, 2u);
    const auto twice = exchange::MatchCommonPoints(source, {target[0], target[0]});
    EXPECT_NE(twice.error.find("'C' is given twice"), std::string::npos) << twice.error;
}

TEST(ParamsFile, ReadsBackWhatItWroteAndNamesWhatIsWrongInAHandWrittenOne) {
    for (const TransformParams& params : {KnownFour(), KnownSeven()}) {
        const std::string text = exchange::MakeParamsText(params);
        const auto read = exchange::ReadParamsText(text);
        ASSERT_TRUE(read.params) << read.error;
        EXPECT_EQ(exchange::MakeParamsText(*read.params), text);
    }
    const auto hand = exchange::ReadParamsText("# by hand\r\nmodel = four\r\nscale=1.5  # ppm\r\n"
                                               "DE = -2\r\n\r\ndn = 3\r\nrotation = 0.25\r\n");
    ASSERT_TRUE(hand.params) << hand.error;
    EXPECT_EQ(hand.params->four.shift_e, -2);
    EXPECT_EQ(hand.params->four.scale, 1.5);
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"dn = 1\n", "model = four or model = seven is missing"},
        {"model = five\n", "line 1: model is four or seven"},
        {"model = four\ndn = 1\nde = 2\nrotation = x\nscale = 0\n", "line 4: rotation: a number"},
        {"model = four\ndn = 1\ndn = 2\n", "line 3: dn is given twice"},
        {"model = four\ndn = 1\nde = 2\nrotation = 0\n", "scale is missing"},
        {"model = four\ntx = 1\n", "unknown key tx for model four"},
        {"model = seven\ntx=0\nty=0\ntz=0\nrx=0\nry=0\nrz=0\nscale=0\n", "needs from_crs"},
        {"model = seven\nfrom_crs = mars\n", "line 2: from_crs: unknown coordinate system"},
        {"model = four\njust words\n", "line 2: \"key = value\" expected"},
    };
    for (const Case& test : cases) {
        const auto read = exchange::ReadParamsText(test.text);
        EXPECT_FALSE(read.params) << test.text;
        EXPECT_NE(read.error.find(test.error), std::string::npos) << read.error;
    }
}

} // namespace
