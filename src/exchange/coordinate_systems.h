// The coordinate systems a surveyor's points are in, by EPSG code, and the way from their grid
// coordinates to WGS 84 longitude and latitude. Every transformation is PROJ's; this unit only
// names the common Chinese systems and carries the points to and from PROJ.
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
    static Made Make(int epsg);

    // Nothing when PROJ cannot transform the point.
    std::optional<Geographic> Transform(double easting, double northing, double height) const;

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
};

// A transformation of `epsg` for the calling thread, made on first use and kept for the
// thread's life; null when it cannot be made (Make gives the reason).
const GridToWgs84* ThreadTransform(int epsg);

// The system's definition as a .prj file holds it (ESRI WKT, one line), or nothing.
std::optional<std::string> CrsPrjText(int epsg);

// PROJ's name of the system ("CGCS2000 / 3-degree Gauss-Kruger CM 120E"), or nothing.
std::optional<std::string> CrsName(int epsg);

} // namespace exchange
