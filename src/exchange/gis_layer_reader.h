// Points read from CAD drawings and GIS files through GDAL's vector library (OGR), in the CAD
// and GIS module (exchange/ogr, opened on first use): the point features of Shapefile,
// GeoPackage, GeoJSON, KML and GPX layers, with their name, code and height fields found by the
// headed text's column names, and the POINTs and block references of a DXF drawing named by
// their labels or attributes, coded by their layer. Points in a known system other than the
// job's grid are transformed to it (PROJ, through OGR); other geometry is counted, not read.
// Each point becomes a point line as other instruments' points do.
#pragma once

#include "common/error.h"
#include "exchange/gis_module_entries.h"
#include "exchange/survey_values.h"

#include <cstddef>
#include <filesystem>
#include <string>

namespace exchange {

// Whether this build reads and writes files through GDAL (the Windows build does not); the
// module may still be missing, which the first file's reading or writing then says.
bool GisLayersAvailable();

struct GisReadOptions {
    // The job's grid (the command line's --crs), 0 when it is not known: a file in another
    // known system is then refused, one without a system taken as it stands.
    int grid_epsg = 0;
    // A drawing's name label stands this far east of its POINT.
    double label_offset = 0.5;
};

class GisPointReader {
public:
    GisPointReader();
    ~GisPointReader();
    GisPointReader(const GisPointReader&) = delete;
    GisPointReader& operator=(const GisPointReader&) = delete;

    // Opens `file` with the OGR driver(s) named (comma-separated, e.g. "ESRI Shapefile");
    // `drawing`: a DXF drawing, read whole to pair labels with points. Fails with the reason
    // when GDAL cannot open it or its system cannot be brought to the grid, or when the CAD and
    // GIS module cannot be loaded.
    common::Status Open(const std::filesystem::path& file, const char* drivers, bool drawing,
                        const GisReadOptions& options, ReadNotes& notes);
    // The next point line, with the 1-based number of its feature (entity) among the file's;
    // false at the end or after an error (Error()). What had to change is added to `notes`.
    bool Next(std::string& point_line, std::size_t& feature, ReadNotes& notes);
    const common::Status& Error() const { return error_; }

private:
    const GisModuleEntries* entries_ = nullptr;
    GisModuleReader* reader_ = nullptr; // the module's, closed with this reader
    std::filesystem::path file_;
    common::Status error_;
};

} // namespace exchange
