// Point layers written through GDAL's vector library (OGR), in the CAD and GIS module
// (exchange/ogr, opened on first use), for GIS programs: a Shapefile or a GeoPackage with the
// fields name, code (text, UTF-8), N, E, Z (numbers) and 3D points, in the coordinate system given.
// The file is made in a folder of its own beside the target and moved into place only when it is
// complete, so a failure leaves the old file (or set of files) as it was.
#pragma once

#include "common/error.h"
#include "exchange/gis_module_entries.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace exchange {

class GisLayerWriter {
public:
    GisLayerWriter();
    ~GisLayerWriter(); // discards what was not committed
    GisLayerWriter(const GisLayerWriter&) = delete;
    GisLayerWriter& operator=(const GisLayerWriter&) = delete;

    // Starts the layer of `target` with the OGR driver named ("ESRI Shapefile", "GPKG");
    // `epsg` 0 writes no coordinate system. Fails when the CAD and GIS module cannot be loaded.
    common::Status Create(const std::filesystem::path& target, const char* driver, int epsg);
    // One point line as a feature; false, with the error naming the point, when its
    // coordinates are no numbers or GDAL refuses it.
    bool Add(std::string_view point_line, std::string& error);
    // Completes the file and moves it (every file of a Shapefile) over the target.
    common::Status Commit();
    // Removes the unfinished file.
    void Discard();

private:
    const GisModuleEntries* entries_ = nullptr;
    GisModuleWriter* writer_ = nullptr; // the module's, closed with this writer
    std::filesystem::path target_;
};

} // namespace exchange
