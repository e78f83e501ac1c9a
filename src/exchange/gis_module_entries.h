// The table through which the exchange library uses the CAD and GIS module (libstationlink-gis,
// the only part of the programs that links GDAL): plain C types only, so the module is opened
// on the first drawing or GIS file and a program that reads none never loads GDAL. The module
// and the library are built from the same sources; the table's `abi` tells a module of another
// build apart.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

// Bumped with every change of the table or of the structs below.
constexpr std::uint32_t kGisModuleAbi = 1;

// The one symbol the module exports, and its type.
constexpr const char* kGisModuleEntrySymbol = "stationlink_gis_entries";

struct GisModuleReader; // a file being read, the module's own
struct GisModuleWriter; // a layer being written, the module's own

// Where the module's read notes go: `kind` is a pointbook::NoticeKind, `feature` 1-based.
struct GisModuleNotes {
    void* context;
    void (*add)(void* context, int kind, std::size_t feature, std::size_t count);
};

struct GisModuleReadRequest {
    const char* file;    // UTF-8
    const char* drivers; // OGR driver names, comma-separated
    int drawing;         // nonzero: a DXF drawing, read whole to pair labels with points
    int grid_epsg;       // the job's grid, 0 when not known
    double label_offset;
};

// A point as the file holds it, in the job's grid. The texts are UTF-8 and stay valid until the
// next call on the reader.
struct GisModulePoint {
    double e, n, z;
    int has_z;
    const char* name;
    const char* code;
    std::size_t feature; // 1-based, among the file's features (a drawing's entities)
};

// A feature to write: its texts UTF-8.
struct GisModuleFeature {
    const char* name;
    const char* code;
    double n, e, z;
};

// Every call answers failure as a value: a reader or writer is always made (null only when
// memory ran out), and its `error` is null while nothing failed.
struct GisModuleEntries {
    std::uint32_t abi;
    std::uint32_t size; // sizeof(GisModuleEntries) as the module was built

    GisModuleReader* (*open_reader)(const GisModuleReadRequest* request,
                                    const GisModuleNotes* notes);
    // 1 and the next point, or 0 at the end or after an error.
    int (*next_point)(GisModuleReader* reader, const GisModuleNotes* notes, GisModulePoint* point);
    const char* (*reader_error)(const GisModuleReader* reader);
    void (*close_reader)(GisModuleReader* reader);

    // `target` UTF-8; `driver` "ESRI Shapefile" or "GPKG"; `epsg` 0 for none.
    GisModuleWriter* (*create_layer)(const char* target, const char* driver, int epsg);
    // 1, or 0 when GDAL refused the feature (the reason in `writer_error`).
    int (*add_feature)(GisModuleWriter* writer, const GisModuleFeature* feature);
    // 1 once the file is complete and in the target's place, else 0.
    int (*commit_layer)(GisModuleWriter* writer);
    const char* (*writer_error)(const GisModuleWriter* writer);
    // Removes what was not committed.
    void (*close_writer)(GisModuleWriter* writer);
};

using GisModuleEntryFunction = const GisModuleEntries* (*)();

} // extern "C"
