// Filling PROJ's table: from the shared library opened with the system's dynamic loader, or,
// where PROJ is linked in, from the functions themselves.
#include "exchange/proj_library.h"

#ifdef STATIONLINK_PROJ_SONAME
#include "common/messages.h"

#include <dlfcn.h>

#include <filesystem>
#endif

namespace exchange {

#ifdef STATIONLINK_PROJ_SONAME

const char* const kProjLibraryFile = STATIONLINK_PROJ_SONAME;

namespace {

// Names the library by its file name; the loader's reason names the folder.
std::string CannotLoad(const char* file, const char* reason) {
    const std::string name = std::filesystem::path(file).filename().string();
    return common::FormatText(common::Tr("coordinate systems need PROJ's library %s, which cannot "
                                         "be loaded (%s); no system can be checked or transformed"),
                              name.c_str(), reason);
}

} // namespace

ProjLibrary LoadProjLibrary(const char* file) {
    // Never closed: PROJ keeps its database connections and per-thread state for the rest of
    // the process. Bound lazily, as the programs' own libraries are; local, so none of its
    // symbols (nor those of its libraries) stand in for anything the program looks up later.
    void* handle = dlopen(file, RTLD_LAZY | RTLD_LOCAL);
    if (!handle)
        return {nullptr, CannotLoad(file, dlerror())};
    static ProjFunctions functions;
    ProjFunctions found;
#define STATIONLINK_PROJ_FIND(name)                                                                \
    found.name = reinterpret_cast<decltype(found.name)>(dlsym(handle, #name));                     \
    if (!found.name)                                                                               \
        return {nullptr, CannotLoad(file, dlerror())};
    STATIONLINK_PROJ_FUNCTIONS(STATIONLINK_PROJ_FIND)
#undef STATIONLINK_PROJ_FIND
    functions = found;
    return {&functions, {}};
}

#else

const char* const kProjLibraryFile = nullptr;

ProjLibrary LoadProjLibrary(const char*) {
    static const ProjFunctions functions = {
#define STATIONLINK_PROJ_ADDRESS(name) &::name,
        STATIONLINK_PROJ_FUNCTIONS(STATIONLINK_PROJ_ADDRESS)
#undef STATIONLINK_PROJ_ADDRESS
    };
    return {&functions, {}};
}

#endif

const ProjLibrary& TheProjLibrary() {
    static const ProjLibrary library = LoadProjLibrary(kProjLibraryFile);
    return library;
}

} // namespace exchange
