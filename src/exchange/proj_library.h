// PROJ's functions as the coordinate systems and transformations call them: a table filled on
// first use, by opening PROJ's shared library where the build found one (so a start that needs
// no coordinate system loads none of PROJ's libraries), else with the linked functions' own
// addresses (a static PROJ, as the Windows build has).
#pragma once

#include <proj.h>

#include <string>

namespace exchange {

// Every PROJ function the exchange library calls.
#define STATIONLINK_PROJ_FUNCTIONS(X)                                                              \
    X(proj_as_proj_string)                                                                         \
    X(proj_as_wkt)                                                                                 \
    X(proj_clone)                                                                                  \
    X(proj_context_create)                                                                         \
    X(proj_context_destroy)                                                                        \
    X(proj_context_errno)                                                                          \
    X(proj_context_errno_string)                                                                   \
    X(proj_coord)                                                                                  \
    X(proj_coordoperation_get_accuracy)                                                            \
    X(proj_coordoperation_get_param)                                                               \
    X(proj_coordoperation_get_param_index)                                                         \
    X(proj_coordoperation_has_ballpark_transformation)                                             \
    X(proj_coordoperation_is_instantiable)                                                         \
    X(proj_create)                                                                                 \
    X(proj_create_crs_to_crs_from_pj)                                                              \
    X(proj_create_operation_factory_context)                                                       \
    X(proj_create_operations)                                                                      \
    X(proj_crs_get_coordoperation)                                                                 \
    X(proj_crs_get_geodetic_crs)                                                                   \
    X(proj_destroy)                                                                                \
    X(proj_ellipsoid_get_parameters)                                                               \
    X(proj_errno)                                                                                  \
    X(proj_errno_reset)                                                                            \
    X(proj_get_area_of_use)                                                                        \
    X(proj_get_ellipsoid)                                                                          \
    X(proj_get_name)                                                                               \
    X(proj_get_type)                                                                               \
    X(proj_is_equivalent_to)                                                                       \
    X(proj_list_destroy)                                                                           \
    X(proj_list_get)                                                                               \
    X(proj_list_get_count)                                                                         \
    X(proj_log_level)                                                                              \
    X(proj_normalize_for_visualization)                                                            \
    X(proj_operation_factory_context_destroy)                                                      \
    X(proj_operation_factory_context_set_area_of_interest)                                         \
    X(proj_operation_factory_context_set_grid_availability_use)                                    \
    X(proj_operation_factory_context_set_spatial_criterion)                                        \
    X(proj_trans)

// The functions by their PROJ names: `proj.proj_create(context, "EPSG:4549")`.
struct ProjFunctions {
#define STATIONLINK_PROJ_MEMBER(name) decltype(&::name) name = nullptr;
    STATIONLINK_PROJ_FUNCTIONS(STATIONLINK_PROJ_MEMBER)
#undef STATIONLINK_PROJ_MEMBER
};

// The table, or none and the reason PROJ cannot be used (in the message language), which
// everything that needs a coordinate system then fails with.
struct ProjLibrary {
    const ProjFunctions* functions = nullptr;
    std::string problem;
};

// PROJ for this process: opened on the first call, kept until the process ends.
const ProjLibrary& TheProjLibrary();

// Opens the PROJ library `file` (a name without a folder is looked for as the system's loader
// looks for a program's libraries) and finds every function of the table in it; a build with
// PROJ linked in gives its own functions whatever `file` is.
ProjLibrary LoadProjLibrary(const char* file);

// The name PROJ is opened by: the SONAME of the library the build found, or null when PROJ is
// linked in.
extern const char* const kProjLibraryFile;

} // namespace exchange
