// The CAD and GIS module (libstationlink-gis), the one part of the programs that links GDAL:
// opened on the first drawing or GIS file a program reads or writes, so a start that needs
// neither loads none of GDAL's libraries. The programs find it in their own library folder
// (their run path: the build tree's module folder, or <prefix>/lib/<triplet>/stationlink).
#pragma once

#include "exchange/gis_module_entries.h"

#include <string>

namespace exchange {

// The module's entry table, or none and the reason it cannot be used (in the message
// language), which a drawing's or GIS file's reading or writing then fails with.
struct GisModule {
    const GisModuleEntries* entries = nullptr;
    std::string problem;
};

// The module of this process: opened on the first call, kept until the process ends.
const GisModule& TheGisModule();

// Opens the module file `file` (a name without a folder is looked for on the program's library
// path) and checks that it is of this build.
GisModule LoadGisModule(const char* file);

// The module's file name.
extern const char* const kGisModuleFile;

} // namespace exchange
