// Opening the CAD and GIS module with the system's dynamic loader.
#include "exchange/gis_module.h"

#include "common/messages.h"

#ifndef STATIONLINK_WITHOUT_GDAL
#include <dlfcn.h>
#endif

namespace exchange {

const char* const kGisModuleFile = "libstationlink-gis.so";

namespace {

std::string CannotLoad(const char* file, const char* reason) {
    return common::FormatText(common::Tr("the drawing and GIS formats need the module %s, which "
                                         "cannot be loaded (%s); they are not available"),
                              file, reason);
}

} // namespace

#ifdef STATIONLINK_WITHOUT_GDAL

GisModule LoadGisModule(const char* file) {
    return {nullptr, CannotLoad(file, common::Tr("this build has no GDAL"))};
}

#else

GisModule LoadGisModule(const char* file) {
    // Never closed: GDAL keeps its drivers and per-thread state for the rest of the process.
    // Bound lazily, as the programs' own libraries are: binding all of GDAL's and its
    // libraries' functions at once costs some 100 M instructions (the module itself is linked
    // with every symbol found, so nothing can be missing later).
    void* handle = dlopen(file, RTLD_LAZY | RTLD_LOCAL);
    if (!handle)
        return {nullptr, CannotLoad(file, dlerror())};
    const auto entry =
        reinterpret_cast<GisModuleEntryFunction>(dlsym(handle, kGisModuleEntrySymbol));
    if (!entry)
        return {nullptr, CannotLoad(file, dlerror())};
    const GisModuleEntries* entries = entry();
    if (!entries || entries->abi != kGisModuleAbi || entries->size != sizeof(GisModuleEntries))
        return {nullptr,
                CannotLoad(file, common::Tr("it belongs to another build of the program"))};
    return {entries, {}};
}

#endif

const GisModule& TheGisModule() {
    static const GisModule module = LoadGisModule(kGisModuleFile);
    return module;
}

} // namespace exchange
