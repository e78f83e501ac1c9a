// Opening the CAD and GIS module with the system's dynamic loader.
#include "exchange/gis_module.h"

#include "common/messages.h"

#include <filesystem>

#ifndef STATIONLINK_WITHOUT_GDAL
#include <dlfcn.h>

#include <cstdlib>
#include <memory>
#endif

namespace exchange {

const char* const kGisModuleFile = "libstationlink-gis.so";

namespace {

// Names the module by its file name; the loader's reason names the folder.
std::string CannotLoad(const char* file, const char* reason) {
    const std::string name = std::filesystem::path(file).filename().string();
    return common::FormatText(common::Tr("the drawing and GIS formats need the module %s, which "
                                         "cannot be loaded (%s); they are not available"),
                              name.c_str(), reason);
}

} // namespace

#ifdef STATIONLINK_WITHOUT_GDAL

GisModule LoadGisModule(const char* file) {
    return {nullptr, CannotLoad(file, common::Tr("this build has no GDAL"))};
}

const GisModule& TheGisModule() {
    static const GisModule module = LoadGisModule(kGisModuleFile);
    return module;
}

#else

GisModule LoadGisModule(const char* file) {
    // Never closed: GDAL keeps its drivers and per-thread state for the rest of the process.
    // Bound lazily, as the programs' own libraries are: binding all of GDAL's and its
    // libraries' functions at once costs some 23 M instructions more (the module itself is
    // linked with every symbol found, so nothing can be missing later).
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

namespace {

// The module in the folders the program's own libraries are looked for in (its run path,
// $ORIGIN expanded, then the system's), by its full name: a name alone would be looked for in
// the run path of whoever calls dlopen, which is the sanitizers' runtime when they intercept
// it. The name alone when no folder has it, for the loader's reason.
std::string FindGisModule() {
    void* program = dlopen(nullptr, RTLD_LAZY);
    Dl_serinfo size;
    if (!program || dlinfo(program, RTLD_DI_SERINFOSIZE, &size) != 0)
        return kGisModuleFile;
    const std::unique_ptr<Dl_serinfo, decltype(&std::free)> folders(
        static_cast<Dl_serinfo*>(std::malloc(size.dls_size)), &std::free);
    if (!folders)
        return kGisModuleFile;
    *folders = size;
    if (dlinfo(program, RTLD_DI_SERINFO, folders.get()) != 0)
        return kGisModuleFile;
    for (unsigned int i = 0; i < folders->dls_cnt; ++i) {
        const std::filesystem::path file =
            std::filesystem::path(folders->dls_serpath[i].dls_name) / kGisModuleFile;
        std::error_code error;
        if (std::filesystem::is_regular_file(file, error))
            return file.string();
    }
    return kGisModuleFile;
}

} // namespace

const GisModule& TheGisModule() {
    static const GisModule module = LoadGisModule(FindGisModule().c_str());
    return module;
}

#endif

} // namespace exchange
