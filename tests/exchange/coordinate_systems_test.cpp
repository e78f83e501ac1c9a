// Coordinate systems through PROJ: only a projected system holds grid N and E, a point far
// outside a zone is outside its area of use, the weak datum steps are named, and one operation
// chosen for the job's area serves both directions.
#include "exchange/coordinate_systems.h"

#include <gtest/gtest.h>

namespace {

TEST(ProjectedCrsCheck, NamesWhatASystemIsWhenItIsNoGrid) {
    struct Case {
        int epsg;
        const char* problem; // empty: a grid
    };
    const Case cases[] = {
        {4549, ""},
        {32650, ""},
        {2415, ""},
        {4326, "EPSG:4326 (WGS 84) is a geographic system (longitude and latitude), not a "
               "projected one with grid N and E"},
        {4490, "EPSG:4490 (China Geodetic Coordinate System 2000) is a geographic system"},
        {4978, "EPSG:4978 (WGS 84) is a geocentric system"},
        {5737, "is a vertical system"},
        {999999, "PROJ does not know EPSG:999999"},
    };
    for (const Case& test : cases) {
        const std::string problem = exchange::ProjectedCrsProblem(test.epsg);
        if (*test.problem == '\0')
            EXPECT_EQ(problem, "") << test.epsg;
        else
            EXPECT_NE(problem.find(test.problem), std::string::npos) << problem;
    }
}

TEST(AreaOfUse, APointFarOutsideItsZoneIsOutsideAndOneNearItsEdgeInside) {
    const auto area = exchange::CrsAreaOfUse(4548); // CGCS2000 3° CM 117E
    ASSERT_TRUE(area);
    const auto made = exchange::GridToWgs84::Make(4548);
    ASSERT_TRUE(made.transform) << made.error;
    struct Case {
        double n, e;
        bool inside;
    };
    const Case cases[] = {
        {3380000, 500000, true},    // on the central meridian
        {3380000, 680000, true},    // 1.8° east: within the half degree's margin
        {3380000, 2500000, false},  // 2 000 km east, about 137.5°E
        {3380000, -1500000, false}, // as far west
    };
    for (const Case& test : cases) {
        const auto point = made.transform->Transform(test.e, test.n, 0);
        ASSERT_TRUE(point);
        EXPECT_EQ(exchange::InsideArea(*area, point->longitude, point->latitude), test.inside)
            << test.e << " -> " << point->longitude;
    }
}

TEST(DatumStep, ABallparkStepIsNamedAndAPlainProjectionIsNot) {
    const auto beijing = exchange::GridToWgs84::Make(2415);
    ASSERT_TRUE(beijing.transform);
    EXPECT_EQ(exchange::DatumNote(beijing.transform->Step()),
              "Beijing 1954 → WGS 84: no datum shift known to PROJ (accuracy unknown); use "
              "fitted parameters for a real tie");
    const auto utm = exchange::GridToWgs84::Make(32650);
    ASSERT_TRUE(utm.transform);
    EXPECT_EQ(exchange::DatumNote(utm.transform->Step()), "");
    exchange::DatumStep coarse{"Beijing 1954", "Beijing 1954 to WGS 84 (3)", 15, false};
    EXPECT_EQ(exchange::DatumNote(coarse),
              "Beijing 1954 → WGS 84: PROJ uses Beijing 1954 to WGS 84 (3) (accuracy 15 m); use "
              "fitted parameters for a real tie");
}

TEST(DatumStep, OneOperationForTheJobsAreaServesBothDirections) {
    // Beijing 1954 has an EPSG tie for an offshore basin inside zone 39 and none for the rest
    // of the zone: a job inland gets the ballpark step both ways, and a point goes back to
    // where it came from.
    const auto job = exchange::GridBoxToGeographic(2415, 39490000, 3380000, 39510000, 3400000);
    ASSERT_TRUE(job);
    const auto made = exchange::GridToWgs84::Make(2415, job);
    ASSERT_TRUE(made.transform);
    EXPECT_TRUE(made.transform->Step().ballpark);
    for (const double e : {39490000.0, 39500000.0, 39510000.0}) {
        const auto there = made.transform->Transform(e, 3390000, 0);
        ASSERT_TRUE(there);
        const auto back = made.transform->Inverse(there->longitude, there->latitude);
        ASSERT_TRUE(back);
        EXPECT_NEAR(back->easting, e, 1e-3);
        EXPECT_NEAR(back->northing, 3390000, 1e-3);
    }
}

} // namespace
