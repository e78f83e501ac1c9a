// The CAD and GIS module's reader: the point features of Shapefile, GeoPackage, GeoJSON, KML and
// GPX layers through GDAL's vector library (OGR), with their name, code and height fields found
// by the headed text's column names, and the POINTs and block references of a DXF drawing named
// by their labels or attributes, coded by their layer. Points in a known system other than the
// job's grid are transformed to it; other geometry is noted, not read. The library makes point
// lines of what it hands out (exchange::GisPointReader).
#pragma once

#include "exchange/gis_module_entries.h"
#include "pointbook/read_notices.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace exchange::ogr {

// Read notes handed on to the caller's tally through the table's callback.
class NoteSink {
public:
    explicit NoteSink(const GisModuleNotes* notes) : notes_(notes) {}
    void Add(pointbook::NoticeKind kind, std::size_t feature, std::size_t count = 1) const;

private:
    const GisModuleNotes* notes_;
};

// A feature's point as the file gives it, in the job's grid; texts UTF-8.
struct FoundPoint {
    double e = 0, n = 0;
    std::optional<double> z;
    std::string name, code;
    std::size_t feature = 0;
};

class OgrPointReader {
public:
    OgrPointReader();
    ~OgrPointReader();
    OgrPointReader(const OgrPointReader&) = delete;
    OgrPointReader& operator=(const OgrPointReader&) = delete;

    // False, with the reason in Error(), when GDAL cannot open the file with the drivers asked
    // for or its system cannot be brought to the grid. A drawing is read whole here.
    bool Open(const GisModuleReadRequest& request, const NoteSink& notes);
    // The next point; nothing at the end or after an error.
    std::optional<FoundPoint> Next(const NoteSink& notes);
    // Empty while nothing failed.
    const std::string& Error() const { return error_; }

private:
    struct Layers;
    std::unique_ptr<Layers> layers_;
    std::string error_;
};

} // namespace exchange::ogr
