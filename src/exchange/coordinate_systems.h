// The coordinate systems a surveyor's points are in, by EPSG code, and the way from their grid
// coordinates to WGS 84 longitude and latitude: checked to be a grid (projected) system, with its
// area of use, and with the datum step PROJ chose for the job's area named when it is weak. Every
// transformation is PROJ's; this unit only names the common Chinese systems and carries the
// points to and from PROJ.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace exchange {

// A projected system offered by name: `id` for the command line, `label` (UTF-8) for lists.
struct NamedCrs {
    std::string id;    // e.g. "cgcs2000-3-39" (zone number prefixed to the easting)
    std::string label; // e.g. "CGCS2000 3度带 第39带（东坐标含带号）"
    int epsg;
};

// CGCS2000, Beijing 1954 and Xi'an 1980 in 3° and 6° Gauss-Krüger zones, each with and
// without the zone number prefixed to the easting, and WGS 84 / UTM zones 43N-53N.
const std::vector<NamedCrs>& CommonCoordinateSystems();

// The EPSG code of "EPSG:4549", "epsg:4549", "4549" or a NamedCrs id (case ignored), or
// nothing. Whether PROJ knows the code is checked when the transformation is made.
std::optional<int> ParseCrs(std::string_view text);

// Empty when `epsg` is a projected system PROJ knows; otherwise why it cannot hold grid N and E,
// naming what it is: "EPSG:4326 (WGS 84) is a geographic system (longitude and latitude), not a
// projected one with grid N and E".
std::string ProjectedCrsProblem(int epsg);
// Whether PROJ's database has the code at all.
bool CrsKnown(int epsg);

// A box of longitudes and latitudes in degrees.
struct GeoBox {
    double west = 0, south = 0, east = 0, north = 0;
};

// How far beyond its area of use a point may lie before it is counted as outside: half a degree
// of longitude and latitude, where a 3° Gauss-Krüger zone's scale error is still below 5e-4.
inline constexpr double kAreaMarginDegrees = 0.5;

// The system's area of use as PROJ gives it, or nothing.
std::optional<GeoBox> CrsAreaOfUse(int epsg);

// Whether the point lies in `area` widened by `margin` degrees on every side.
bool InsideArea(const GeoBox& area, double longitude, double latitude,
                double margin = kAreaMarginDegrees);

// The datum step of a transformation to WGS 84: the operation PROJ chose and how good PROJ says
// it is.
struct DatumStep {
    std::string source_datum; // "Beijing 1954"
    std::string operation;    // PROJ's name of the chosen operation
    double accuracy = -1;     // metres, -1 when PROJ does not know it
    bool ballpark = false;    // no real datum shift: the geographic coordinates taken as they are
};

// What the user should hear of a datum step that is a ballpark, of unknown accuracy or worse
// than 1 m ("Beijing 1954 → WGS 84: no datum shift known to PROJ (accuracy unknown); use
// fitted parameters for a real tie"); empty for a good step or none.
std::string DatumNote(const DatumStep& step);

struct Geographic {
    double longitude = 0;
    double latitude = 0;
    double height = 0;
};

// From grid coordinates of one system to WGS 84 (EPSG:4326), easting and northing in,
// longitude and latitude out whatever the systems' axis order. The height passes unchanged.
// One object serves one thread at a time.
class GridToWgs84 {
public:
    ~GridToWgs84();
    GridToWgs84(const GridToWgs84&) = delete;
    GridToWgs84& operator=(const GridToWgs84&) = delete;

    struct Made {
        std::unique_ptr<GridToWgs84> transform;
        std::string error; // PROJ's reason when there is no transform
    };
    // One operation for the whole job, chosen by PROJ for the job's area (`job_area`, else the
    // system's area of use): the best one whose area holds it, a ballpark one when none does.
    // The same operation serves both directions, so a point goes back where it came from.
    static Made Make(int epsg, const std::optional<GeoBox>& job_area = std::nullopt);

    // Nothing when PROJ cannot transform the point.
    std::optional<Geographic> Transform(double easting, double northing, double height) const;
    struct Grid {
        double easting = 0, northing = 0;
    };
    // WGS 84 longitude and latitude back to the grid through the same operation.
    std::optional<Grid> Inverse(double longitude, double latitude) const;

    const DatumStep& Step() const { return step_; }

    int Epsg() const { return epsg_; }
    // The false easting of the system's projection in metres (0 when it has none): 40500000
    // for a Gauss-Krüger zone 40 whose eastings carry the zone number.
    double FalseEasting() const { return false_easting_; }
    // The same transformation for another thread, without asking PROJ's database again.
    std::unique_ptr<GridToWgs84> Clone() const;

private:
    GridToWgs84() = default;
    struct Proj;
    Proj* proj_ = nullptr;
    int epsg_ = 0;
    double false_easting_ = 0;
    DatumStep step_;
    unsigned serial_ = 0; // tells transformations apart for ThreadCopy
    friend const GridToWgs84* ThreadCopy(const GridToWgs84& transform);
};

// The geographic box of a grid box of `epsg` (its corners and the middles of its sides through
// the projection alone), or nothing when PROJ cannot take them.
std::optional<GeoBox> GridBoxToGeographic(int epsg, double min_e, double min_n, double max_e,
                                          double max_n);

// A copy of `transform` for the calling thread, made on first use and kept while the thread
// uses few others (use it within the call that asked for it); null when PROJ cannot copy it.
const GridToWgs84* ThreadCopy(const GridToWgs84& transform);

// A transformation of `epsg` for the calling thread, made on first use and kept for the
// thread's life; null when it cannot be made (Make gives the reason).
const GridToWgs84* ThreadTransform(int epsg);

// The system's definition as a .prj file holds it (ESRI WKT, one line), or nothing.
std::optional<std::string> CrsPrjText(int epsg);

// A projected system as PROJ pipeline steps: its projection ("+proj=tmerc +lon_0=117 ...
// +ellps=krass", easting and northing in metres) and its ellipsoid ("+a=6378245 +rf=298.3"), for
// pipelines that go from the grid to geocentric coordinates; nothing for a system that is not
// projected or that PROJ cannot write so.
struct GridDefinition {
    std::string projection;
    std::string ellipsoid;
};
std::optional<GridDefinition> CrsGridDefinition(int epsg);

// PROJ's name of the system ("CGCS2000 / 3-degree Gauss-Kruger CM 120E"), or nothing.
std::optional<std::string> CrsName(int epsg);

} // namespace exchange
