// The CAD and GIS module's writer: a Shapefile or GeoPackage point layer through GDAL's vector
// library (OGR) with the fields name, code (text, UTF-8), N, E, Z (numbers) and 3D points, in
// the coordinate system given. The file is made in a folder of its own beside the target and
// moved into place only when it is complete, so a failure leaves the old file (or set of files)
// as it was. The library reads the point lines (exchange::GisLayerWriter).
#pragma once

#include "exchange/gis_module_entries.h"

#include <filesystem>
#include <memory>
#include <string>

namespace exchange::ogr {

class OgrLayerWriter {
public:
    OgrLayerWriter();
    ~OgrLayerWriter(); // discards what was not committed
    OgrLayerWriter(const OgrLayerWriter&) = delete;
    OgrLayerWriter& operator=(const OgrLayerWriter&) = delete;

    // Starts the layer of `target` with the OGR driver named ("ESRI Shapefile", "GPKG");
    // `epsg` 0 writes no coordinate system. Each step answers false with the reason in Error().
    bool Create(const std::filesystem::path& target, const char* driver, int epsg);
    bool Add(const GisModuleFeature& feature);
    // Completes the file and moves it (every file of a Shapefile) over the target.
    bool Commit();
    // Removes the unfinished file.
    void Discard();
    // Empty while nothing failed.
    const std::string& Error() const { return error_; }

private:
    bool Fail(std::string reason);

    struct Layer;
    std::unique_ptr<Layer> layer_;
    std::string error_;
};

} // namespace exchange::ogr
