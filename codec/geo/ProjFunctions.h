// The functions of PROJ's C interface that the coordinate systems call, in
// one table. On Linux libproj is opened the first time a job reads a
// coordinate system: it brings some thirty libraries of its own into the
// process (its network access), which cost every job their loading, and a map
// without a georeference has no use for them. The Windows build links PROJ
// statically and fills the table from its own functions.
#pragma once

#include <proj.h>
#include <proj_experimental.h>  // the makers of a geographic system from its parts

#include <string>

// Every function of PROJ the table holds, once.
// clang-format off
#define ORVANE_PROJ_FUNCTIONS(X) \
    X(proj_as_wkt) \
    X(proj_context_create) \
    X(proj_context_destroy) \
    X(proj_coord) \
    X(proj_create) \
    X(proj_create_crs_to_crs_from_pj) \
    X(proj_create_ellipsoidal_2D_cs) \
    X(proj_create_from_database) \
    X(proj_create_geographic_crs) \
    X(proj_create_geographic_crs_from_datum) \
    X(proj_crs_get_coordinate_system) \
    X(proj_crs_get_geodetic_crs) \
    X(proj_cs_get_axis_count) \
    X(proj_cs_get_axis_info) \
    X(proj_destroy) \
    X(proj_ellipsoid_get_parameters) \
    X(proj_errno) \
    X(proj_errno_reset) \
    X(proj_get_ellipsoid) \
    X(proj_get_id_auth_name) \
    X(proj_get_id_code) \
    X(proj_get_name) \
    X(proj_get_source_crs) \
    X(proj_get_type) \
    X(proj_identify) \
    X(proj_int_list_destroy) \
    X(proj_is_crs) \
    X(proj_is_derived_crs) \
    X(proj_is_equivalent_to_with_ctx) \
    X(proj_list_destroy) \
    X(proj_list_get) \
    X(proj_list_get_count) \
    X(proj_log_level) \
    X(proj_normalize_for_visualization) \
    X(proj_trans) \
    X(proj_uom_get_info_from_database)
// clang-format on

namespace orvane::codec {

// Each entry has the type PROJ declares for its function.
struct ProjFunctions {
#define ORVANE_PROJ_ENTRY(name) decltype(&::name) name;
    ORVANE_PROJ_FUNCTIONS(ORVANE_PROJ_ENTRY)
#undef ORVANE_PROJ_ENTRY
};

// The table, PROJ opened by the first call (thread-safe; the others only
// look); null when PROJ cannot be opened, and `why` then says why.
const ProjFunctions* LoadedProj(std::string& why);
// The table, for code that LoadedProj gave it to before.
const ProjFunctions& Proj();

}  // namespace orvane::codec
