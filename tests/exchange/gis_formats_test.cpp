// The GIS and CAD writers read back by real consumers: ezdxf audits the R12 drawing, LibreCAD
// prints it, GDAL's ogrinfo finds points, layers and Chinese names, PROJ's cs2cs agrees with the
// GeoJSON's longitudes and latitudes; and the headed comma text read back to the same point lines.
#include "common/number.h"
#include "exchange/coordinate_systems.h"
#include "exchange/gis_writers.h"
#include "exchange/headed_csv_reader.h"
#include "pointbook/point_line.h"
#include "support/run_command.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <random>
#include <set>
#include <sstream>

using exchange::TextEncoding;
using pointbook::MakePointLine;
using testing_support::Quoted;
using testing_support::RunCommand;
using testing_support::TempDir;
using testing_support::WriteBytes;
namespace fs = std::filesystem;

namespace {

// 控制点3 and 道路 in GB2312, with their UTF-8 texts.
const std::string kControlPoint = "\xBF\xD8\xD6\xC6\xB5\xE3\x33";
const std::string kControlPointUtf8 = "控制点3";
const std::string kRoad = "\xB5\xC0\xC2\xB7";

const std::vector<std::string> kSurvey = {
    MakePointLine("P1", "TREE", "3350123.456", "512345.678", "45.600"),
    MakePointLine(kControlPoint, kRoad, "3350200.000", "512400.000", "46.1"),
    MakePointLine("P3", "", "3350300", "512500", "-0.000"),
    MakePointLine("P4", "tree", "3350100.5", "512300.25", "44"),
};

bool Have(const char* tool) {
    return fs::exists(tool);
}

std::string Drawing(const std::vector<std::string>& lines,
                    const exchange::DxfDrawingOptions& options) {
    exchange::DxfDrawingSummary summary;
    std::string error;
    for (const std::string& line : lines)
        EXPECT_TRUE(summary.Add(line, error)) << error;
    std::string dxf = exchange::MakeDxfR12Head(summary, options);
    for (const std::string& line : lines)
        EXPECT_TRUE(exchange::AppendDxfR12Point(dxf, line, options, error)) << error;
    dxf += exchange::kDxfR12Tail;
    return dxf;
}

std::string GeoJson(const std::vector<std::string>& lines, int epsg) {
    const auto made = exchange::GridToWgs84::Make(epsg);
    EXPECT_TRUE(made.transform) << made.error;
    std::string json(exchange::kGeoJsonHead);
    std::string error;
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_TRUE(exchange::AppendGeoJsonFeature(json, lines[i], i == 0, *made.transform, error))
            << error;
    return json + std::string(exchange::kGeoJsonTail);
}

std::size_t CountOf(const std::string& text, const std::string& what) {
    std::size_t count = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

TEST(DxfR12Drawing, PassesEzdxfAuditAndOgrinfoDecodesItsChineseNames) {
    TempDir folder;
    exchange::DxfDrawingOptions options;
    options.height_label = true;
    const std::string dxf = Drawing(kSurvey, options);
    EXPECT_TRUE(dxf.starts_with("0\r\nSECTION\r\n2\r\nHEADER\r\n9\r\n$ACADVER\r\n1\r\nAC1009\r\n"
                                "9\r\n$DWGCODEPAGE\r\n3\r\nANSI_936\r\n"));
    EXPECT_NE(dxf.find("9\r\n$EXTMIN\r\n10\r\n512300.250\r\n20\r\n3350100.500\r\n30\r\n-0.000\r\n"
                       "9\r\n$EXTMAX\r\n10\r\n512500.000\r\n20\r\n3350300.000\r\n30\r\n46.100\r\n"),
              std::string::npos);
    // Layer 0 and one per code in use; "tree" and "TREE" are one layer.
    EXPECT_NE(dxf.find("2\r\nLAYER\r\n70\r\n3\r\n"), std::string::npos);
    WriteBytes(folder / "survey.dxf", dxf);

    if (!Have("/usr/bin/ezdxf"))
        GTEST_SKIP() << "ezdxf is not installed";
    const std::string audit = RunCommand("/usr/bin/ezdxf audit " + Quoted(folder / "survey.dxf"));
    EXPECT_NE(audit.find("No errors found."), std::string::npos) << audit;

    if (!Have("/usr/bin/ogrinfo"))
        GTEST_SKIP() << "ogrinfo is not installed";
    const std::string listing =
        RunCommand("/usr/bin/ogrinfo -ro -al " + Quoted(folder / "survey.dxf"));
    EXPECT_NE(listing.find("Feature Count: 12"), std::string::npos) << listing;
    EXPECT_EQ(CountOf(listing, "Style = PEN("), 4u) << listing;
    EXPECT_NE(listing.find("Text (String) = " + kControlPointUtf8 + "\n"), std::string::npos)
        << listing;
    EXPECT_NE(listing.find("Layer (String) = 道路\n"), std::string::npos) << listing;
    EXPECT_EQ(CountOf(listing, "Layer (String) = TREE\n"), 6u) << listing;
    EXPECT_NE(listing.find("POINT Z (512345.678 3350123.456 45.6)"), std::string::npos) << listing;
    // The name beside its point, the height below it.
    EXPECT_NE(listing.find("Text (String) = 45.600\n"), std::string::npos) << listing;
    EXPECT_NE(listing.find("POINT Z (512346.178 3350123.456 45.6)"), std::string::npos) << listing;
}

// LibreCAD opens the drawing and prints its points and names. Its page fit loses everything at
// survey-sized coordinates, with any writer's drawing, so these points lie near the origin; the
// printed page is compared with that of an empty drawing, as LibreCAD draws names as strokes.
TEST(DxfR12Drawing, LibreCadOpensAndPrintsIt) {
    if (!Have("/usr/bin/librecad"))
        GTEST_SKIP() << "librecad is not installed";
    TempDir folder;
    WriteBytes(folder / "empty.dxf", Drawing({}, {}));
    WriteBytes(folder / "near.dxf",
               Drawing({MakePointLine("P1", "TREE", "20.000", "10.000", "1.000"),
                        MakePointLine("Q2", kRoad, "25.500", "14.250", "2.000")},
                       {}));
    for (const char* name : {"empty", "near"}) {
        const fs::path dxf = folder / (std::string(name) + ".dxf");
        const fs::path pdf = folder / (std::string(name) + ".pdf");
        RunCommand("QT_QPA_PLATFORM=offscreen /usr/bin/librecad dxf2pdf -a -o " + Quoted(pdf) +
                   " " + Quoted(dxf));
        ASSERT_TRUE(fs::exists(pdf)) << name;
    }
    EXPECT_GT(fs::file_size(folder / "near.pdf"), fs::file_size(folder / "empty.pdf") + 1000);
}

TEST(DxfR12Drawing, LayerNamesHoldOnlyWhatDxfAllows) {
    const struct {
        std::string code, layer;
    } cases[] = {
        {"", "0"},
        {"tree", "TREE"},
        {"a b/c*?", "A_B_C__"},
        {kRoad + "1", kRoad + "1"},
        {std::string(40, 'x'), std::string(31, 'X')},
        // A lead byte before a control byte is no character: both are replaced.
        {"C\xF2\x0E\xA9", "C___"},
        // Nor before DEL or 0xFF, which GBK never takes as a trail byte.
        {"C\xFD\x7F", "C__"},
        {"\xB5\xFF\xB5\xE3", "__\xB5\xE3"},
        // A character that would end past the 31st byte is left out whole.
        {std::string(30, 'x') + kRoad, std::string(30, 'X')},
        // A lead byte at the end stands alone; 0x80 and 0xFF lead nothing; 0x40 and 0xFE are
        // trail bytes.
        {"t\xB5", "T_"},
        {"\x80\xFF$-_z9", "__$-_Z9"},
        {"ab\x81\x40\xFE\xFE", "AB\x81\x40\xFE\xFE"},
        {std::string(31, 'y') + "z", std::string(31, 'Y')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(exchange::DxfLayerName(c.code), c.layer) << c.code;
}

// The summary gathered point by point against each point's own coordinates and layer, on
// random codes (GB2312, lower case, signs, control bytes, long) and coordinates.
TEST(DxfR12Drawing, SummaryHoldsTheExtentAndTheLayersOfEveryPoint) {
    std::mt19937 random(11);
    const std::string pieces[] = {"tree", "TREE", kRoad, "a b", "\xB5", "\x7F", "", "x"};
    exchange::DxfDrawingSummary summary;
    std::set<std::string, std::less<>> layers;
    double min_n = 1e300, max_n = -1e300, min_e = 1e300, max_e = -1e300, min_z = 1e300,
           max_z = -1e300;
    std::string error;
    for (int i = 0; i < 2000; ++i) {
        std::string code;
        for (int j = static_cast<int>(random() % 4); j > 0; --j)
            code += pieces[random() % std::size(pieces)];
        const auto coordinate = [&random](double scale) {
            return std::to_string(static_cast<double>(random() % 2000000) / 1000.0 * scale);
        };
        const std::string line = MakePointLine("P" + std::to_string(i), code, coordinate(3),
                                               coordinate(-1), coordinate(0.1));
        ASSERT_TRUE(summary.Add(line, error)) << error;
        const auto point = exchange::ReadPointCoordinates(line, error);
        ASSERT_TRUE(point) << error;
        min_n = std::min(min_n, point->n), max_n = std::max(max_n, point->n);
        min_e = std::min(min_e, point->e), max_e = std::max(max_e, point->e);
        min_z = std::min(min_z, point->z), max_z = std::max(max_z, point->z);
        const std::string layer = exchange::DxfLayerName(pointbook::GetPointCode(line));
        if (layer != "0")
            layers.insert(layer);
    }
    EXPECT_TRUE(summary.any);
    EXPECT_EQ(summary.layers, layers);
    EXPECT_EQ(summary.min_n, min_n);
    EXPECT_EQ(summary.max_n, max_n);
    EXPECT_EQ(summary.min_e, min_e);
    EXPECT_EQ(summary.max_e, max_e);
    EXPECT_EQ(summary.min_z, min_z);
    EXPECT_EQ(summary.max_z, max_z);
}

// A label's position holds N and Z as writing their values with three decimals gives them,
// whether or not the point line's texts are written that way already.
TEST(DxfR12Drawing, LabelsStandAtTheCoordinatesValuesWithThreeDecimals) {
    std::vector<std::string> texts = {"0.000",  "-0.000", "0.500",   "-0.001",       "7.000",
                                      "07.000", "00.000", "1.0000",  "1.00",         "1",
                                      "-.500",  ".500",   "+1.000",  "12345678.123", "-1234567.891",
                                      "1e3",    "0.0005", "-9.9995", "99999999.999"};
    std::mt19937 random(3);
    for (int i = 0; i < 5000; ++i) {
        std::string text = random() % 4 == 0 ? "-" : "";
        for (int d = static_cast<int>(random() % 8); d >= 0; --d)
            text += static_cast<char>('0' + random() % 10);
        text += '.';
        for (int d = static_cast<int>(random() % 5); d > 0; --d)
            text += static_cast<char>('0' + random() % 10);
        texts.push_back(text);
    }
    const auto fixed = [](const std::string& text) {
        std::string out;
        common::AppendFixed(out, common::ParseNumber(text), 3);
        return out;
    };
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // The point line holds at most eleven characters of each.
        const std::string line =
            MakePointLine("P", "", texts[i], "5", texts[(i * 7 + 3) % texts.size()]);
        std::string out, error;
        ASSERT_TRUE(exchange::AppendDxfR12Point(out, line, exchange::DxfDrawingOptions{}, error))
            << error;
        const std::string n = pointbook::GetPointN(line), z = pointbook::GetPointZ(line);
        const std::string label = "\r\n20\r\n" + fixed(n) + "\r\n30\r\n" + fixed(z) + "\r\n40\r\n";
        EXPECT_NE(out.find("TEXT"), std::string::npos);
        EXPECT_NE(out.find(label, out.find("TEXT")), std::string::npos) << n << " " << z << "\n"
                                                                        << out;
    }
}

// Drawings of different text heights made one after another on one thread each carry their own.
TEST(DxfR12Drawing, EachDrawingCarriesItsOwnTextHeight) {
    const std::string line = MakePointLine("P1", "TREE", "10", "20", "30");
    for (const double height : {1.0, 2.5, 0.0, -0.0, 2.5}) {
        exchange::DxfDrawingOptions options;
        options.text_height = height;
        std::string out, error;
        ASSERT_TRUE(exchange::AppendDxfR12Point(out, line, options, error)) << error;
        EXPECT_NE(out.find(std::string("\r\n40\r\n") + (std::signbit(height) ? "-" : "") +
                           (height == 2.5   ? "2.500"
                            : height == 1.0 ? "1.000"
                                            : "0.000") +
                           "\r\n1\r\nP1\r\n"),
                  std::string::npos)
            << height << "\n"
            << out;
    }
}

TEST(DxfR12Drawing, RefusesACoordinateThatIsNoNumber) {
    std::string out, error;
    EXPECT_FALSE(exchange::AppendDxfR12Point(out, MakePointLine("Q7", "", "N", "1", "2"),
                                             exchange::DxfDrawingOptions{}, error));
    EXPECT_EQ(error, "point 'Q7': N 'N' is not a number");
}

// Points across zones and datums: our GeoJSON against cs2cs on the same points.
TEST(GeoJson, AgreesWithCs2csAcrossZonesAndDatums) {
    if (!Have("/usr/bin/cs2cs"))
        GTEST_SKIP() << "cs2cs is not installed";
    const struct {
        int epsg;
        const char* n;
        const char* e;
        bool easting_first = false; // the system's own axis order, as cs2cs takes it
    } cases[] = {
        {4549, "3350123.456", "512345.678"},        // CGCS2000 3° CM 120E
        {4527, "3350123.456", "39512873.460"},      // CGCS2000 3° zone 39, prefixed
        {4499, "4420123.100", "21498765.400"},      // CGCS2000 6° zone 21, prefixed
        {2437, "4420123.100", "498765.400"},        // Beijing 1954 3° CM 120E
        {2383, "2520000.000", "600000.000"},        // Xi'an 1980 3° CM 114E
        {32650, "3350123.456", "412345.678", true}, // WGS 84 / UTM 50N
    };
    for (const auto& c : cases) {
        const std::string json = GeoJson({MakePointLine("P", "", c.n, c.e, "10.5")}, c.epsg);
        const std::string coordinates = "\"coordinates\":[";
        const std::size_t at = json.find(coordinates);
        ASSERT_NE(at, std::string::npos) << json;
        double lon = 0, lat = 0;
        std::sscanf(json.c_str() + at + coordinates.size(), "%lf,%lf", &lon, &lat);
        const std::string expected =
            RunCommand(std::string("echo '") + (c.easting_first ? c.e : c.n) + " " +
                       (c.easting_first ? c.n : c.e) +
                       "' | /usr/bin/cs2cs -d 8 EPSG:" + std::to_string(c.epsg) + " EPSG:4326");
        double want_lat = 0, want_lon = 0;
        ASSERT_EQ(std::sscanf(expected.c_str(), "%lf %lf", &want_lat, &want_lon), 2) << expected;
        EXPECT_NEAR(lon, want_lon, 1e-8) << c.epsg;
        EXPECT_NEAR(lat, want_lat, 1e-8) << c.epsg;
        EXPECT_NE(json.find(",10.5]"), std::string::npos) << json;
    }
}

TEST(GeoJson, OgrinfoFindsTheNamesAndTheOriginalCoordinates) {
    if (!Have("/usr/bin/ogrinfo"))
        GTEST_SKIP() << "ogrinfo is not installed";
    TempDir folder;
    WriteBytes(folder / "survey.geojson", GeoJson(kSurvey, 4549));
    const std::string listing =
        RunCommand("/usr/bin/ogrinfo -ro -al " + Quoted(folder / "survey.geojson"));
    EXPECT_NE(listing.find("Feature Count: 4"), std::string::npos) << listing;
    EXPECT_NE(listing.find("name (String) = " + kControlPointUtf8 + "\n"), std::string::npos)
        << listing;
    EXPECT_NE(listing.find("code (String) = 道路\n"), std::string::npos) << listing;
    EXPECT_NE(listing.find("N (String) = 3350200.000\n"), std::string::npos) << listing;
    EXPECT_NE(listing.find("Z (String) = -0.000\n"), std::string::npos) << listing;
    EXPECT_NE(listing.find("POINT Z (120.12830221 30.27065233 45.6)"), std::string::npos)
        << listing;
}

TEST(GeoJson, APointProjCannotTransformIsAnErrorNamingIt) {
    const auto made = exchange::GridToWgs84::Make(4549);
    ASSERT_TRUE(made.transform);
    std::string out, error;
    EXPECT_FALSE(exchange::AppendGeoJsonFeature(
        out, MakePointLine("FAR", "", "1e300", "1e300", "0"), true, *made.transform, error));
    EXPECT_EQ(error, "point 'FAR' (N 1e300, E 1e300) cannot be transformed from EPSG:4549 to "
                     "WGS 84");
    EXPECT_FALSE(exchange::GridToWgs84::Make(999999).transform);
}

TEST(Kml, OgrinfoFindsAPlacemarkPerPointWithItsName) {
    if (!Have("/usr/bin/ogrinfo"))
        GTEST_SKIP() << "ogrinfo is not installed";
    TempDir folder;
    const auto made = exchange::GridToWgs84::Make(4549);
    ASSERT_TRUE(made.transform);
    std::string kml(exchange::kKmlHead), error;
    for (const std::string& line : kSurvey)
        ASSERT_TRUE(exchange::AppendKmlPlacemark(kml, line, *made.transform, error)) << error;
    kml += exchange::kKmlTail;
    WriteBytes(folder / "survey.kml", kml);
    const std::string listing =
        RunCommand("/usr/bin/ogrinfo -ro -al " + Quoted(folder / "survey.kml"));
    EXPECT_NE(listing.find("Feature Count: 4"), std::string::npos) << listing;
    EXPECT_NE(listing.find("Name (String) = " + kControlPointUtf8 + "\n"), std::string::npos)
        << listing;
    EXPECT_NE(listing.find("POINT Z (120.12886765 30.27134225 46.1)"), std::string::npos)
        << listing;
}

TEST(NamedCoordinateSystems, AreTheSystemsProjNamesThem) {
    const struct {
        const char* id;
        const char* proj_name;
    } cases[] = {
        {"cgcs2000-3-39", "CGCS2000 / 3-degree Gauss-Kruger zone 39"},
        {"cgcs2000-3-cm117", "CGCS2000 / 3-degree Gauss-Kruger CM 117E"},
        {"cgcs2000-6-20", "CGCS2000 / Gauss-Kruger zone 20"},
        {"cgcs2000-6-cm117", "CGCS2000 / Gauss-Kruger CM 117E"},
        {"beijing1954-3-39", "Beijing 1954 / 3-degree Gauss-Kruger zone 39"},
        {"beijing1954-6-cm117", "Beijing 1954 / Gauss-Kruger CM 117E"},
        {"xian1980-3-cm117", "Xian 1980 / 3-degree Gauss-Kruger CM 117E"},
        {"xian1980-6-20", "Xian 1980 / Gauss-Kruger zone 20"},
        {"utm50n", "WGS 84 / UTM zone 50N"},
    };
    for (const auto& c : cases) {
        const auto epsg = exchange::ParseCrs(c.id);
        ASSERT_TRUE(epsg) << c.id;
        EXPECT_EQ(exchange::CrsName(*epsg).value_or("?"), c.proj_name) << c.id;
    }
    // Every offered system is one PROJ can take to WGS 84.
    for (const auto& system : exchange::CommonCoordinateSystems())
        EXPECT_TRUE(exchange::CrsName(system.epsg)) << system.id;
    EXPECT_EQ(exchange::ParseCrs("EPSG:4549"), 4549);
    EXPECT_EQ(exchange::ParseCrs("epsg:4549"), 4549);
    EXPECT_EQ(exchange::ParseCrs("CGCS2000-3-CM120"), 4549);
    EXPECT_FALSE(exchange::ParseCrs("EPSG:"));
    EXPECT_FALSE(exchange::ParseCrs("mars"));
}

} // namespace
