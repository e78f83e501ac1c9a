// The plan view's model: where points land for a view, what cannot be drawn, picking through
// the spatial index, labels that never collide, the scale bar.
#include "pointbook/plan_view_model.h"
#include "pointbook/point_line.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace pointbook {
namespace {

// Coordinates are kept as cell text, not as numbers, so a test can also give empty or malformed
// ones.
struct BookRow {
    std::string name, n, e;
};

// Records go into rows from 1 on, as row 0 holds no record. The two extra rows are row 0 and an
// empty one at the end, which must give neither a point nor an entry in NotDrawn.
PointTable MakeTable(const std::vector<BookRow>& rows) {
    PointTable table;
    table.SetRowCount(int(rows.size()) + 2);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        table.SetCell(int(i) + 1, int(Column::coName), rows[i].name);
        table.SetCell(int(i) + 1, int(Column::coN), rows[i].n);
        table.SetCell(int(i) + 1, int(Column::coE), rows[i].e);
    }
    return table;
}

// The meaning of a, b and c depends on the kind: for a zoom they are the factor and the pixel x
// and y to zoom about, for a pan the drag in x and y, with c unused.
struct ViewStep {
    enum Kind { vsZoom, vsPan } kind;
    double a, b, c;
};

struct LandingCase {
    const char* what;
    std::vector<BookRow> rows;
    std::vector<ViewStep> steps; // after FitAll
    std::vector<Pixel> expected; // one per row, in row order
};

// The viewport is 200 x 100 with the fit margin of 24 pixels: 152 x 52 pixels of room.
TEST(PlanViewModel, PointsLandAtKnownPixelsForFitZoomAndPan) {
    const std::vector<LandingCase> cases = {
        {"single point sits in the middle", {{"A", "10", "20"}}, {}, {{100, 50}}},
        {"two points fit the tighter axis",
         {{"A", "0", "0"}, {"B", "50", "100"}},
         {},
         {{48, 76}, {152, 24}}},
        {"points on one east-west line fit along it",
         {{"A", "5", "0"}, {"B", "5", "100"}},
         {},
         {{24, 50}, {176, 50}}},
        {"points on one north-south line fit along it",
         {{"A", "0", "7"}, {"B", "26", "7"}},
         {},
         {{100, 76}, {100, 24}}},
        {"negative and large coordinates",
         {{"A", "3500000", "-500000"}, {"B", "3500050", "-499900"}},
         {},
         {{48, 76}, {152, 24}}},
        {"zoom keeps the point under the cursor",
         {{"A", "0", "0"}, {"B", "50", "100"}},
         {{ViewStep::vsZoom, 2, 48, 76}},
         {{48, 76}, {256, -28}}},
        {"pan moves every point by the drag",
         {{"A", "0", "0"}, {"B", "50", "100"}},
         {{ViewStep::vsPan, 10, -5, 0}},
         {{58, 71}, {162, 19}}},
        {"zoom out then pan back",
         {{"A", "0", "0"}, {"B", "50", "100"}},
         {{ViewStep::vsZoom, 0.5, 100, 50}, {ViewStep::vsPan, -4, 2, 0}},
         {{70, 65}, {122, 39}}},
    };
    for (const LandingCase& c : cases) {
        SCOPED_TRACE(c.what);
        PlanViewModel model;
        // FitAll works from the viewport size and the loaded points, so both must be set before
        // it.
        model.SetViewport(200, 100);
        model.LoadFromTable(MakeTable(c.rows));
        model.FitAll();
        // Steps build on each other. Zooming out by 0.5 about the middle takes A from (48, 76) to
        // (74, 63), and the drag of (-4, 2) then gives (70, 65): a pan is in pixels and is not
        // scaled.
        for (const ViewStep& step : c.steps) {
            if (step.kind == ViewStep::vsZoom)
                model.ZoomAbout(step.a, step.b, step.c);
            else
                model.Pan(step.a, step.b);
        }
        ASSERT_EQ(model.Points().size(), c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            const PlanPoint& point = model.Points()[i];
            // Table rows count from 1 and point indexes from 0. They differ by exactly one here
            // only because no row is left out.
            EXPECT_EQ(point.row, int(i) + 1);
            // The transform takes east before north, since east runs along x.
            const Pixel pixel = model.Transform().ToPixel(point.e, point.n);
            EXPECT_NEAR(pixel.x, c.expected[i].x, 1e-6) << point.name;
            EXPECT_NEAR(pixel.y, c.expected[i].y, 1e-6) << point.name;
            // The way back returns a Pixel too, here with metres in it: x is east and y is north.
            const Pixel ground = model.Transform().ToGround(pixel.x, pixel.y);
            EXPECT_NEAR(ground.x, point.e, 1e-6);
            EXPECT_NEAR(ground.y, point.n, 1e-6);
        }
    }
}

// Without points there are no bounds to fit, yet the queries must still answer: -1 for no point,
// empty lists, and a scale bar of positive length.
TEST(PlanViewModel, EmptyBookDrawsNothingAndPicksNothing) {
    PlanViewModel model;
    model.SetViewport(200, 100);
    model.LoadFromTable(MakeTable({}));
    model.FitAll();
    EXPECT_TRUE(model.Points().empty());
    EXPECT_TRUE(model.NotDrawn().empty());
    EXPECT_TRUE(model.Bounds().empty);
    EXPECT_EQ(model.HitTest(100, 50), -1);
    EXPECT_TRUE(model.PlaceLabels({}).empty());
    EXPECT_EQ(model.PointOfRow(1), -1);
    EXPECT_GT(model.ChooseScaleBar(100).metres, 0);
}

// A coordinate counts only if the complete cell, apart from blanks around it, is a finite number.
// A row that fails this is listed in NotDrawn, while a row with nothing in it is ignored. Reading
// bad cells as 0 would put false points at the origin and stretch the bounds that FitAll uses.
TEST(PlanViewModel, EmptyOrNonNumericCoordinatesAreListedNotDrawnAtTheOrigin) {
    const PointTable table = MakeTable({
        {"P1", "", "5"},        // empty N
        {"P2", "abc", "5"},     // not a number
        {"P3", "12.3x", "5"},   // a number with trailing garbage
        {"P4", "1e999", "5"},   // overflows to infinity
        {"", "", ""},           // an empty row is no point at all
        {"P6", " 10 ", "20"},   // blanks around a number are fine
        {"", "4", "4"},         // no name: drawn without a label
        {"P8", "-1.5e2", "+3"}, // sign and exponent
    });
    PlanViewModel model;
    model.SetViewport(200, 100);
    model.LoadFromTable(table);
    model.FitAll();

    std::vector<int> not_drawn_rows;
    for (const NotDrawnPoint& point : model.NotDrawn())
        not_drawn_rows.push_back(point.row);
    // Row 5 is in neither list because it is empty. Row 7 is missing here because a point without
    // a name is still drawn.
    EXPECT_EQ(not_drawn_rows, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(model.NotDrawn()[1].name, "P2");

    // Rows 6, 7 and 8 become points 0, 1 and 2. PointOfRow translates between the two numberings
    // and gives -1 for a row that is not drawn.
    ASSERT_EQ(model.Points().size(), 3u);
    EXPECT_EQ(model.Points()[0].row, 6);
    EXPECT_DOUBLE_EQ(model.Points()[0].n, 10);
    EXPECT_DOUBLE_EQ(model.Points()[2].n, -150);
    EXPECT_DOUBLE_EQ(model.Points()[2].e, 3);
    EXPECT_EQ(model.PointOfRow(1), -1);
    EXPECT_EQ(model.PointOfRow(8), 2);
    // Nothing stands at the origin although the undrawable rows would read as 0 there.
    const Pixel origin = model.Transform().ToPixel(0, 0);
    // A hit is allowed: the fit has 52 / 160 = 0.325 pixels a metre, so the real point at (4, 4)
    // lies less than 2 pixels from the origin. The test therefore checks which point was hit, not
    // that there was none.
    const int hit = model.HitTest(origin.x, origin.y);
    if (hit >= 0) {
        EXPECT_NE(model.Points()[std::size_t(hit)].e, 0);
    }
}

// A line's row is its position in the list plus one. The dashed line is no record, so it gives no
// point and no NotDrawn entry, but it keeps its place and B gets row 3. Loading needs no viewport.
TEST(PlanViewModel, LinesWhileRecordsArriveBecomeTheRowsTheyWillFill) {
    const std::vector<std::string> lines = {
        MakePointLine("A", "TREE", "100", "200", "1"),
        "------------------------------------------------------------",
        MakePointLine("B", "", "110", "210", "1"),
    };
    PlanViewModel model;
    model.LoadFromLines(lines);
    ASSERT_EQ(model.Points().size(), 2u);
    EXPECT_EQ(model.Points()[0].row, 1);
    EXPECT_EQ(model.Points()[0].code, "TREE");
    EXPECT_EQ(model.Points()[1].row, 3);
    EXPECT_EQ(model.Points()[1].name, "B");
    EXPECT_TRUE(model.NotDrawn().empty());
}

// A dense, uneven book: a cluster, a wide spread and one blunder far away.
PointTable MakeSurvey(int count, unsigned seed) {
    // The seed fixes the generator's sequence, so a run can be repeated. The distributions may
    // turn it into other values under another standard library, so tests must not rely on
    // particular coordinates.
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> spread(0, 2000);
    std::normal_distribution<double> cluster(500, 5);
    PointTable table;
    table.SetRowCount(count + 1);
    for (int row = 1; row <= count; ++row) {
        // A third of the points crowd within a few metres of (500, 500), the rest spread over 2000
        // metres.
        const bool clustered = row % 3 == 0;
        double n = clustered ? cluster(random) : spread(random);
        double e = clustered ? cluster(random) : spread(random);
        // This one point stretches the bounds to about 900 km, so after FitAll the rest of the
        // survey shrinks to a pixel or two.
        if (row == count)
            n = e = 900000; // the blunder
        table.SetCell(row, int(Column::coName), "P" + std::to_string(row));
        // Coordinates pass through cell text with six decimals, so the model parses them as it
        // does any table.
        table.SetCell(row, int(Column::coN), std::to_string(n));
        table.SetCell(row, int(Column::coE), std::to_string(e));
    }
    return table;
}

// The plain reference for HitTest: it looks at all points and compares squared distances, which
// saves the root. Starting from the squared hit radius leaves -1 when nothing is near enough, and
// a point exactly on the radius still counts.
int NearestByScan(const PlanViewModel& model, double x, double y) {
    int best = -1;
    double best_distance = PlanViewModel::kHitRadius * PlanViewModel::kHitRadius;
    for (std::size_t i = 0; i < model.Points().size(); ++i) {
        const Pixel pixel = model.Transform().ToPixel(model.Points()[i].e, model.Points()[i].n);
        const double distance = (pixel.x - x) * (pixel.x - x) + (pixel.y - y) * (pixel.y - y);
        // With <= the later of two equally near points wins. HitTest need not choose the same one,
        // and the caller allows for that.
        if (distance <= best_distance) {
            best_distance = distance;
            best = int(i);
        }
    }
    return best;
}

// The index may only make picking faster, never change its answer. The blunder lets the fitted
// view crowd the survey together, while the high zooms spread it far beyond the viewport.
TEST(PlanViewModel, HitTestThroughTheIndexAgreesWithAScanAtEveryZoom) {
    PlanViewModel model;
    model.SetViewport(800, 600);
    model.LoadFromTable(MakeSurvey(3000, 7));
    std::mt19937 random(11);
    // Probes reach 20 pixels past each edge of the 800 x 600 viewport, so picking near and beyond
    // the border is covered too.
    std::uniform_real_distribution<double> x(-20, 820), y(-20, 620);
    for (const double zoom : {1.0, 30.0, 4000.0}) {
        SCOPED_TRACE(zoom);
        // Fitting again makes each factor relative to the full view; without it the factors would
        // multiply.
        model.FitAll();
        model.ZoomAbout(zoom, 400, 300);
        // Probes on points (hits) and anywhere (mostly misses).
        for (int probe = 0; probe < 400; ++probe) {
            double px = x(random), py = y(random);
            if (probe % 2 == 0) {
                // Even probes aim about 3.6 pixels beside a known point. At the higher zooms that
                // point may be far off screen, and HitTest must still agree with the scan there.
                const PlanPoint& point = model.Points()[std::size_t(probe) % 3000];
                const Pixel pixel = model.Transform().ToPixel(point.e, point.n);
                px = pixel.x + 3;
                py = pixel.y - 2;
            }
            const int hit = model.HitTest(px, py);
            const int scanned = NearestByScan(model, px, py);
            // Different answers pass only if both found a point and the two are equally far from
            // the probe. A miss against a hit fails.
            if (hit != scanned) {
                // Equal distances may pick either point.
                ASSERT_GE(hit, 0);
                ASSERT_GE(scanned, 0);
                const Pixel a =
                    model.Transform().ToPixel(model.Points()[hit].e, model.Points()[hit].n);
                const Pixel b =
                    model.Transform().ToPixel(model.Points()[scanned].e, model.Points()[scanned].n);
                EXPECT_NEAR(std::hypot(a.x - px, a.y - py), std::hypot(b.x - px, b.y - py), 1e-9);
            }
        }
    }
}

// The comparisons are strict, so boxes that only share an edge do not overlap: one from x 0 to 10
// and one starting at x 10 are clear of each other.
bool Overlap(const PlacedLabel& a, double x, double y, double width, double height) {
    return a.x < x + width && x < a.x + a.width && a.y < y + height && y < a.y + a.height;
}

TEST(PlanViewModel, LabelsNeverOverlapEachOtherOrAPointAndStayInside) {
    PlanViewModel model;
    model.SetViewport(640, 480);
    model.LoadFromTable(MakeSurvey(2000, 3));
    model.FitAll();
    const LabelMetrics metrics{7, 14};
    for (const double zoom : {1.0, 8.0}) {
        // The view is not fitted again, so the second round starts from wherever the first one
        // left it, including any move made by BringIntoView.
        model.ZoomAbout(zoom, 320, 240);
        // An index into Points, not a table row; point 1200 comes from row 1201.
        const int first = 1200;
        // Must come before PlaceLabels: a point off screen could get no label, and the check on
        // the front label would fail.
        model.BringIntoView(first);
        const std::vector<PlacedLabel> labels = model.PlaceLabels(metrics, first);
        ASSERT_FALSE(labels.empty());
        EXPECT_EQ(labels.front().point, first); // the highlighted point keeps its name
        for (std::size_t i = 0; i < labels.size(); ++i) {
            const PlacedLabel& label = labels[i];
            EXPECT_GE(label.x, 0);
            EXPECT_GE(label.y, 0);
            EXPECT_LE(label.x + label.width, 640);
            EXPECT_LE(label.y + label.height, 480);
            // The width is 7 a byte of the name; the generated names are ASCII, so bytes and
            // characters agree.
            EXPECT_DOUBLE_EQ(label.width, 7.0 * double(model.Points()[label.point].name.size()));
            // Overlap is symmetric, so comparing with the later labels covers each pair once.
            for (std::size_t j = i + 1; j < labels.size(); ++j)
                ASSERT_FALSE(
                    Overlap(label, labels[j].x, labels[j].y, labels[j].width, labels[j].height))
                    << i << " " << j;
        }
        // Points without a label are checked as well, as boxes of 2 x 2 pixels: a name must not
        // hide a neighbour that lost its own.
        for (std::size_t p = 0; p < model.Points().size(); ++p) {
            const Pixel pixel = model.Transform().ToPixel(model.Points()[p].e, model.Points()[p].n);
            for (const PlacedLabel& label : labels)
                ASSERT_FALSE(Overlap(label, pixel.x - 1, pixel.y - 1, 2, 2)) << p;
        }
    }
}

// The fit gives 252 / 100 = 2.52 pixels a metre, so the crowd spans little more than one pixel,
// while its names are 8 * 7 = 56 pixels wide.
TEST(PlanViewModel, CrowdedNamesGiveWayWhileLonelyOnesAllShow) {
    PlanViewModel model;
    model.SetViewport(400, 300);
    // Six points within a pixel or two, and one far off.
    model.LoadFromTable(MakeTable({{"AAAAAAAA", "0", "0"},
                                   {"BBBBBBBB", "0.5", "0.5"},
                                   {"CCCCCCCC", "0.5", "0"},
                                   {"DDDDDDDD", "0", "0.5"},
                                   {"EEEEEEEE", "0.2", "0.2"},
                                   {"FFFFFFFF", "0.3", "0.1"},
                                   {"G", "100", "100"}}));
    model.FitAll();
    const std::vector<PlacedLabel> labels = model.PlaceLabels({7, 14});
    std::vector<int> labelled;
    for (const PlacedLabel& label : labels)
        labelled.push_back(label.point);
    // Only an upper bound, as the number of crowd names that find a place depends on the placing.
    // G, at index 6, has free space and must be among them.
    EXPECT_LE(labels.size(), 5u); // four places around the crowd, one far off
    EXPECT_NE(std::find(labelled.begin(), labelled.end(), 6), labelled.end());
}

// The return value tells whether the view moved. A point already visible leaves it alone, so
// selecting one does not make the plan jump.
TEST(PlanViewModel, BringIntoViewCentresOnlyAPointOffScreen) {
    PlanViewModel model;
    model.SetViewport(200, 100);
    model.LoadFromTable(MakeTable({{"A", "0", "0"}, {"B", "50", "100"}}));
    model.FitAll();
    // A copy, so the fitted centre and scale can still be compared after the model has changed.
    const PlanTransform fitted = model.Transform();
    EXPECT_FALSE(model.BringIntoView(0));
    EXPECT_DOUBLE_EQ(model.Transform().centre_e, fitted.centre_e);

    // A stays at (48, 76) and B goes from (152, 24) to (1088, -444), outside the 200 x 100
    // viewport.
    model.ZoomAbout(10, 48, 76); // B is now far off to the upper right
    EXPECT_FALSE(model.InView(1));
    EXPECT_TRUE(model.BringIntoView(1));
    const Pixel pixel = model.Transform().ToPixel(100, 50);
    EXPECT_DOUBLE_EQ(pixel.x, 100);
    EXPECT_DOUBLE_EQ(pixel.y, 50);
    // Centring moves the view only; the zoom of 10 is kept.
    EXPECT_DOUBLE_EQ(model.Transform().scale, fitted.scale * 10);
}

TEST(PlanViewModel, ScaleBarIsARoundLengthThatFits) {
    struct Case {
        double scale, max_pixels, metres;
    };
    for (const Case c : {Case{1.04, 100, 50}, Case{1, 100, 100}, Case{3, 100, 20},
                         Case{0.001, 150, 100000}, Case{500, 120, 0.2}}) {
        PlanViewModel model;
        model.LoadFromTable(MakeTable({{"A", "0", "0"}}));
        // A single point has no extent to fit, so the scale is 1 here and the zoom factor below
        // becomes the scale itself.
        model.FitAll();
        model.ZoomAbout(c.scale, 0, 0);
        const ScaleBar bar = model.ChooseScaleBar(c.max_pixels);
        // The tolerance is relative because the lengths run from 0.2 to 100000 metres.
        EXPECT_NEAR(bar.metres, c.metres, c.metres * 1e-9) << c.scale;
        EXPECT_NEAR(bar.pixels, c.metres * c.scale, 1e-6);
        // The second case fills the limit exactly, 100 metres at scale 1, so a little room is left
        // for rounding.
        EXPECT_LE(bar.pixels, c.max_pixels + 1e-9);
    }
}

// A span of 2e300 metres would need a scale far below the minimum, so FitAll stops at kMinScale.
// Zooming out further changes nothing, and a huge factor ends at kMaxScale.
TEST(PlanViewModel, ZoomStopsAtItsLimitsAndHugeCoordinatesStayDefined) {
    PlanViewModel model;
    model.SetViewport(200, 100);
    model.LoadFromTable(MakeTable({{"A", "-1e300", "-1e300"}, {"B", "1e300", "1e300"}}));
    model.FitAll();
    EXPECT_DOUBLE_EQ(model.Transform().scale, PlanViewModel::kMinScale);
    model.ZoomAbout(1e-9, 0, 0);
    EXPECT_DOUBLE_EQ(model.Transform().scale, PlanViewModel::kMinScale);
    model.ZoomAbout(1e30, 0, 0);
    EXPECT_DOUBLE_EQ(model.Transform().scale, PlanViewModel::kMaxScale);
    // Both points lie about 1e300 metres from the centre, so nothing is near the middle of the
    // view, and the lookup must cope with such distances.
    EXPECT_EQ(model.HitTest(100, 50), -1);
    // Its result does not matter here; the call must merely finish with coordinates this large.
    model.PlaceLabels({});

    // Coordinates whose sum overflows still give a finite centre.
    model.LoadFromTable(MakeTable({{"A", "1.7e308", "1.7e308"}, {"B", "1.6e308", "1.6e308"}}));
    model.FitAll();
    EXPECT_TRUE(std::isfinite(model.Transform().centre_e));
    EXPECT_TRUE(std::isfinite(model.Transform().centre_n));
    // The point is about 5e306 metres from the centre, a distance that still fits a double at this
    // scale.
    EXPECT_TRUE(std::isfinite(model.Transform().ToPixel(1.7e308, 1.7e308).x));
}

} // namespace
} // namespace pointbook
