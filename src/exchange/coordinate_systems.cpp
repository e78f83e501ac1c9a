// The named coordinate systems and the PROJ calls behind GridToWgs84.
#include "exchange/coordinate_systems.h"

#include "common/messages.h"
#include "common/text.h"
#include "exchange/thread_copies.h"

#ifndef STATIONLINK_WITHOUT_PROJ
#include "exchange/proj_library.h"
#endif

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <sstream>

namespace exchange {
namespace {

// A run of Gauss-Krüger systems of one datum and zone width: zones `first_zone` upwards with
// the zone prefixed to the easting from `prefixed_epsg`, the same central meridians without
// the prefix from `plain_epsg`.
struct ZoneRun {
    const char* id;    // "cgcs2000"
    const char* datum; // "CGCS2000"
    int width;         // 3 or 6 degrees
    int first_zone;
    int zones;
    int prefixed_epsg;
    int plain_epsg;
};

constexpr ZoneRun kZoneRuns[] = {
    {"cgcs2000", "CGCS2000", 3, 25, 21, 4513, 4534},
    {"cgcs2000", "CGCS2000", 6, 13, 11, 4491, 4502},
    {"beijing1954", "北京54", 3, 25, 21, 2401, 2422},
    {"beijing1954", "北京54", 6, 13, 11, 21413, 21453},
    {"xian1980", "西安80", 3, 25, 21, 2349, 2370},
    {"xian1980", "西安80", 6, 13, 11, 2327, 2338},
};

constexpr int kFirstUtmZone = 43;
constexpr int kLastUtmZone = 53;

std::vector<NamedCrs> BuildCommonSystems() {
    std::vector<NamedCrs> systems;
    for (const ZoneRun& run : kZoneRuns) {
        const std::string width = std::to_string(run.width);
        for (int i = 0; i < run.zones; ++i) {
            const int zone = run.first_zone + i;
            const int meridian = run.width == 3 ? zone * 3 : zone * 6 - 3;
            const std::string head = std::string(run.datum) + " " + width + "度带 ";
            systems.push_back({std::string(run.id) + "-" + width + "-" + std::to_string(zone),
                               head + "第" + std::to_string(zone) + "带（东坐标含带号）",
                               run.prefixed_epsg + i});
            systems.push_back(
                {std::string(run.id) + "-" + width + "-cm" + std::to_string(meridian),
                 head + "中央子午线" + std::to_string(meridian) + "°（东坐标不含带号）",
                 run.plain_epsg + i});
        }
    }
    for (int zone = kFirstUtmZone; zone <= kLastUtmZone; ++zone)
        systems.push_back({"utm" + std::to_string(zone) + "n",
                           "WGS 84 / UTM " + std::to_string(zone) + "N", 32600 + zone});
    return systems;
}

std::optional<int> ParseCode(std::string_view digits) {
    int code = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), code);
    if (error != std::errc() || end != digits.data() + digits.size() || code <= 0)
        return std::nullopt;
    return code;
}

#ifndef STATIONLINK_WITHOUT_PROJ
// PROJ's functions, once the public function that got here has found them there.
const ProjFunctions& Api() {
    return *TheProjLibrary().functions;
}

// Why PROJ cannot be used, or null when it can.
const std::string* ProjMissing() {
    const ProjLibrary& library = TheProjLibrary();
    return library.functions ? nullptr : &library.problem;
}

// PROJ logs to standard error by default; errors reach the caller as values instead.
PJ_CONTEXT* QuietContext() {
    PJ_CONTEXT* context = Api().proj_context_create();
    Api().proj_log_level(context, PJ_LOG_NONE);
    return context;
}

std::string EpsgName(int epsg) {
    return "EPSG:" + std::to_string(epsg);
}

// PROJ objects of one context, destroyed with it.
class ProjScope {
public:
    ProjScope() : context_(QuietContext()) {}
    ~ProjScope() {
        for (PJ* object : objects_)
            Api().proj_destroy(object);
        Api().proj_context_destroy(context_);
    }
    ProjScope(const ProjScope&) = delete;
    ProjScope& operator=(const ProjScope&) = delete;
    PJ_CONTEXT* Context() const { return context_; }
    PJ* Keep(PJ* object) {
        if (object)
            objects_.push_back(object);
        return object;
    }
    // Gives up ownership of everything but the context and `object`.
    PJ_CONTEXT* Release() {
        PJ_CONTEXT* context = context_;
        context_ = nullptr;
        return context;
    }

private:
    PJ_CONTEXT* context_;
    std::vector<PJ*> objects_;
};

std::string CrsLabel(PJ* crs, int epsg) {
    const char* name = crs ? Api().proj_get_name(crs) : nullptr;
    return EpsgName(epsg) + (name ? std::string(" (") + name + ")" : std::string());
}

// What kind of system a PROJ type is, for the usage error.
const char* KindText(PJ_TYPE type) {
    switch (type) {
    case PJ_TYPE_GEOGRAPHIC_2D_CRS:
    case PJ_TYPE_GEOGRAPHIC_3D_CRS:
    case PJ_TYPE_GEOGRAPHIC_CRS:
        return common::Tr("a geographic system (longitude and latitude)");
    case PJ_TYPE_GEOCENTRIC_CRS:
        return common::Tr("a geocentric system (X, Y, Z from the earth's centre)");
    case PJ_TYPE_VERTICAL_CRS:
        return common::Tr("a vertical system (heights only)");
    case PJ_TYPE_COMPOUND_CRS:
        return common::Tr("a compound system (a grid with heights)");
    case PJ_TYPE_ENGINEERING_CRS:
        return common::Tr("an engineering system");
    default:
        return common::Tr("no coordinate system");
    }
}

unsigned NextSerial() {
    static std::atomic<unsigned> serial{0};
    return ++serial;
}

// "+proj=tmerc ... +type=crs" without what a pipeline step must not carry.
std::string StepOfProjString(const std::string& text) {
    std::istringstream words(text);
    std::string word, step;
    while (words >> word) {
        if (word == "+type=crs" || word == "+no_defs" || word.starts_with("+towgs84=") ||
            word.starts_with("+nadgrids=") || word.starts_with("+geoidgrids=") ||
            word.starts_with("+vunits="))
            continue;
        if (!step.empty())
            step += ' ';
        step += word;
    }
    return step;
}

std::string NumberText(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}
#endif

} // namespace

const std::vector<NamedCrs>& CommonCoordinateSystems() {
    static const std::vector<NamedCrs> systems = BuildCommonSystems();
    return systems;
}

std::optional<int> ParseCrs(std::string_view text) {
    const std::string lower = common::LowerAscii(text);
    if (lower.starts_with("epsg:"))
        return ParseCode(std::string_view(lower).substr(5));
    if (auto code = ParseCode(lower))
        return code;
    for (const NamedCrs& system : CommonCoordinateSystems())
        if (system.id == lower)
            return system.epsg;
    return std::nullopt;
}

bool InsideArea(const GeoBox& area, double longitude, double latitude, double margin) {
    if (latitude < area.south - margin || latitude > area.north + margin)
        return false;
    if (area.west <= area.east)
        return longitude >= area.west - margin && longitude <= area.east + margin;
    // An area across the antimeridian.
    return longitude >= area.west - margin || longitude <= area.east + margin;
}

std::string DatumNote(const DatumStep& step) {
    if (step.source_datum.empty())
        return {};
    if (step.ballpark)
        return common::FormatText(common::Tr("%s → WGS 84: no datum shift known to PROJ (accuracy "
                                             "unknown); use fitted parameters for a real tie"),
                                  step.source_datum.c_str());
    if (step.accuracy >= 0 && step.accuracy <= 1)
        return {};
    const std::string accuracy =
        step.accuracy > 1 ? common::FormatText(common::Tr("accuracy %g m"), step.accuracy)
                          : std::string(common::Tr("accuracy unknown"));
    return common::FormatText(
        common::Tr("%s → WGS 84: PROJ uses %s (%s); use fitted parameters for a real tie"),
        step.source_datum.c_str(), step.operation.c_str(), accuracy.c_str());
}

#ifndef STATIONLINK_WITHOUT_PROJ
std::string ProjectedCrsProblem(int epsg) {
    if (const std::string* missing = ProjMissing())
        return *missing;
    ProjScope scope;
    PJ* crs = scope.Keep(Api().proj_create(scope.Context(), EpsgName(epsg).c_str()));
    if (!crs)
        return common::FormatText(common::Tr("PROJ does not know EPSG:%d"), epsg);
    const PJ_TYPE type = Api().proj_get_type(crs);
    if (type == PJ_TYPE_PROJECTED_CRS)
        return {};
    return common::FormatText(common::Tr("%s is %s, not a projected one with grid N and E"),
                              CrsLabel(crs, epsg).c_str(), KindText(type));
}

bool CrsKnown(int epsg) {
    if (ProjMissing())
        return false;
    ProjScope scope;
    return scope.Keep(Api().proj_create(scope.Context(), EpsgName(epsg).c_str())) != nullptr;
}

std::optional<GeoBox> CrsAreaOfUse(int epsg) {
    if (ProjMissing())
        return std::nullopt;
    ProjScope scope;
    PJ* crs = scope.Keep(Api().proj_create(scope.Context(), EpsgName(epsg).c_str()));
    GeoBox box;
    if (!crs || !Api().proj_get_area_of_use(scope.Context(), crs, &box.west, &box.south, &box.east,
                                            &box.north, nullptr))
        return std::nullopt;
    if (box.west == -1000 || box.south == -1000) // PROJ's value for an unknown area
        return std::nullopt;
    return box;
}

std::optional<GeoBox> GridBoxToGeographic(int epsg, double min_e, double min_n, double max_e,
                                          double max_n) {
    if (ProjMissing())
        return std::nullopt;
    ProjScope scope;
    PJ_CONTEXT* context = scope.Context();
    PJ* crs = scope.Keep(Api().proj_create(context, EpsgName(epsg).c_str()));
    PJ* geodetic = crs ? scope.Keep(Api().proj_crs_get_geodetic_crs(context, crs)) : nullptr;
    PJ* raw = geodetic ? scope.Keep(Api().proj_create_crs_to_crs_from_pj(context, crs, geodetic,
                                                                         nullptr, nullptr))
                       : nullptr;
    PJ* inverse = raw ? scope.Keep(Api().proj_normalize_for_visualization(context, raw)) : nullptr;
    if (!inverse)
        return std::nullopt;
    std::optional<GeoBox> box;
    const double mid_e = (min_e + max_e) / 2, mid_n = (min_n + max_n) / 2;
    const double corners[][2] = {{min_e, min_n}, {max_e, min_n}, {min_e, max_n}, {max_e, max_n},
                                 {mid_e, min_n}, {mid_e, max_n}, {min_e, mid_n}, {max_e, mid_n}};
    for (const auto& corner : corners) {
        const PJ_COORD out =
            Api().proj_trans(inverse, PJ_FWD, Api().proj_coord(corner[0], corner[1], 0, 0));
        if (!std::isfinite(out.xy.x) || !std::isfinite(out.xy.y) || out.xy.x == HUGE_VAL)
            continue;
        if (!box) {
            box = GeoBox{out.xy.x, out.xy.y, out.xy.x, out.xy.y};
            continue;
        }
        box->west = std::min(box->west, out.xy.x);
        box->east = std::max(box->east, out.xy.x);
        box->south = std::min(box->south, out.xy.y);
        box->north = std::max(box->north, out.xy.y);
    }
    return box;
}

std::optional<GridDefinition> CrsGridDefinition(int epsg) {
    if (ProjMissing())
        return std::nullopt;
    ProjScope scope;
    PJ_CONTEXT* context = scope.Context();
    PJ* crs = scope.Keep(Api().proj_create(context, EpsgName(epsg).c_str()));
    if (!crs || Api().proj_get_type(crs) != PJ_TYPE_PROJECTED_CRS)
        return std::nullopt;
    const char* text = Api().proj_as_proj_string(context, crs, PJ_PROJ_5, nullptr);
    PJ* ellipsoid = scope.Keep(Api().proj_get_ellipsoid(context, crs));
    double a = 0, b = 0, inverse_flattening = 0;
    int computed = 0;
    if (!text || !ellipsoid ||
        !Api().proj_ellipsoid_get_parameters(context, ellipsoid, &a, &b, &computed,
                                             &inverse_flattening))
        return std::nullopt;
    GridDefinition definition;
    definition.projection = StepOfProjString(text);
    definition.ellipsoid = inverse_flattening > 0
                               ? "+a=" + NumberText(a) + " +rf=" + NumberText(inverse_flattening)
                               : "+a=" + NumberText(a) + " +b=" + NumberText(b);
    return definition;
}

struct GridToWgs84::Proj {
    PJ_CONTEXT* context = nullptr;
    PJ* transform = nullptr;
};

GridToWgs84::~GridToWgs84() {
    if (!proj_)
        return;
    Api().proj_destroy(proj_->transform);
    Api().proj_context_destroy(proj_->context);
    delete proj_;
}

double FalseEastingOf(PJ_CONTEXT* context, const PJ* crs) {
    PJ* projection = Api().proj_crs_get_coordoperation(context, crs);
    if (!projection)
        return 0;
    double metres = 0;
    const int index =
        Api().proj_coordoperation_get_param_index(context, projection, "False easting");
    double value = 0, to_metres = 1;
    if (index >= 0 && Api().proj_coordoperation_get_param(
                          context, projection, index, nullptr, nullptr, nullptr, &value, nullptr,
                          &to_metres, nullptr, nullptr, nullptr, nullptr))
        metres = value * to_metres;
    Api().proj_destroy(projection);
    return metres;
}

namespace {

// PROJ's best instantiable operation from `source` to `target` whose area holds `area`, or null.
PJ* BestOperationFor(PJ_CONTEXT* context, PJ* source, PJ* target, const GeoBox& area) {
    PJ_OPERATION_FACTORY_CONTEXT* factory =
        Api().proj_create_operation_factory_context(context, nullptr);
    if (!factory)
        return nullptr;
    Api().proj_operation_factory_context_set_grid_availability_use(
        context, factory, PROJ_GRID_AVAILABILITY_DISCARD_OPERATION_IF_MISSING_GRID);
    Api().proj_operation_factory_context_set_spatial_criterion(
        context, factory, PROJ_SPATIAL_CRITERION_STRICT_CONTAINMENT);
    Api().proj_operation_factory_context_set_area_of_interest(context, factory, area.west,
                                                              area.south, area.east, area.north);
    PJ_OBJ_LIST* operations = Api().proj_create_operations(context, source, target, factory);
    Api().proj_operation_factory_context_destroy(factory);
    PJ* chosen = nullptr;
    const int count = operations ? Api().proj_list_get_count(operations) : 0;
    for (int i = 0; i < count && !chosen; ++i) {
        PJ* operation = Api().proj_list_get(context, operations, i);
        if (operation && Api().proj_coordoperation_is_instantiable(context, operation))
            chosen = operation;
        else
            Api().proj_destroy(operation);
    }
    Api().proj_list_destroy(operations);
    return chosen;
}

} // namespace

GridToWgs84::Made GridToWgs84::Make(int epsg, const std::optional<GeoBox>& job_area) {
    if (const std::string* missing = ProjMissing())
        return {nullptr, *missing};
    ProjScope scope;
    PJ_CONTEXT* context = scope.Context();
    const std::string name = EpsgName(epsg);
    const auto cannot = [&](const std::string& why) {
        const int code = Api().proj_context_errno(context);
        const std::string reason = !why.empty() ? why
                                   : code       ? Api().proj_context_errno_string(context, code)
                                                : common::Tr("unknown system");
        return Made{nullptr,
                    common::FormatText(common::Tr("PROJ cannot transform %s to WGS 84: %s"),
                                       name.c_str(), reason.c_str())};
    };
    PJ* source = scope.Keep(Api().proj_create(context, name.c_str()));
    // PROJ answers a code its database lacks with a generic error number of its own; the user
    // is better told that the code is the fault.
    if (!source)
        return {nullptr,
                common::FormatText(common::Tr("%s is no coordinate system PROJ's database knows: "
                                              "check the code (EPSG:nnnn) or give a name such as "
                                              "cgcs2000-3-cm120"),
                                   name.c_str())};
    PJ* target = scope.Keep(Api().proj_create(context, "EPSG:4326"));
    if (!target)
        return cannot({});
    std::optional<GeoBox> area = job_area ? job_area : CrsAreaOfUse(epsg);
    PJ* operation = nullptr;
    if (area)
        operation = scope.Keep(BestOperationFor(context, source, target, *area));
    if (!operation)
        operation = scope.Keep(
            Api().proj_create_crs_to_crs_from_pj(context, source, target, nullptr, nullptr));
    PJ* normalized =
        operation ? Api().proj_normalize_for_visualization(context, operation) : nullptr;
    if (!normalized)
        return cannot({});
    std::unique_ptr<GridToWgs84> made(new GridToWgs84);
    made->epsg_ = epsg;
    made->serial_ = NextSerial();
    made->false_easting_ = FalseEastingOf(context, source);
    // A system on WGS 84 itself has no datum step to name.
    PJ* geodetic = scope.Keep(Api().proj_crs_get_geodetic_crs(context, source));
    PJ* wgs84 = scope.Keep(Api().proj_crs_get_geodetic_crs(context, target));
    if (geodetic && wgs84 &&
        !Api().proj_is_equivalent_to(geodetic, wgs84, PJ_COMP_EQUIVALENT_EXCEPT_AXIS_ORDER_GEOGCRS))
        if (const char* datum = Api().proj_get_name(geodetic))
            made->step_.source_datum = datum;
    if (const char* operation_name = Api().proj_get_name(operation))
        made->step_.operation = operation_name;
    made->step_.accuracy = Api().proj_coordoperation_get_accuracy(context, operation);
    made->step_.ballpark =
        Api().proj_coordoperation_has_ballpark_transformation(context, operation);
    made->proj_ = new Proj{scope.Release(), normalized};
    return {std::move(made), {}};
}

std::optional<Geographic> GridToWgs84::Transform(double easting, double northing,
                                                 double height) const {
    const ProjFunctions& proj = Api();
    PJ_COORD in = proj.proj_coord(easting, northing, height, HUGE_VAL);
    proj.proj_errno_reset(proj_->transform);
    const PJ_COORD out = proj.proj_trans(proj_->transform, PJ_FWD, in);
    if (proj.proj_errno(proj_->transform) != 0 || !std::isfinite(out.xyz.x) ||
        !std::isfinite(out.xyz.y) || out.xyz.x == HUGE_VAL)
        return std::nullopt;
    return Geographic{out.xyz.x, out.xyz.y, height};
}

std::optional<GridToWgs84::Grid> GridToWgs84::Inverse(double longitude, double latitude) const {
    const ProjFunctions& proj = Api();
    proj.proj_errno_reset(proj_->transform);
    const PJ_COORD out = proj.proj_trans(proj_->transform, PJ_INV,
                                         proj.proj_coord(longitude, latitude, 0, HUGE_VAL));
    if (proj.proj_errno(proj_->transform) != 0 || !std::isfinite(out.xy.x) ||
        !std::isfinite(out.xy.y) || out.xy.x == HUGE_VAL)
        return std::nullopt;
    return Grid{out.xy.x, out.xy.y};
}

std::unique_ptr<GridToWgs84> GridToWgs84::Clone() const {
    PJ_CONTEXT* context = QuietContext();
    PJ* copy = Api().proj_clone(context, proj_->transform);
    if (!copy) {
        Api().proj_context_destroy(context);
        return nullptr;
    }
    std::unique_ptr<GridToWgs84> clone(new GridToWgs84);
    clone->proj_ = new Proj{context, copy};
    clone->epsg_ = epsg_;
    clone->false_easting_ = false_easting_;
    clone->step_ = step_;
    clone->serial_ = serial_;
    return clone;
}

const GridToWgs84* ThreadCopy(const GridToWgs84& transform) {
    return ThreadCopyOf<GridToWgs84>(transform.serial_, [&] { return transform.Clone(); });
}

// Making a transformation looks its operations up in PROJ's database, which costs far more than
// transforming many points; each thread clones one made once instead.
const GridToWgs84* ThreadTransform(int epsg) {
    thread_local std::map<int, std::unique_ptr<GridToWgs84>> transforms;
    auto found = transforms.find(epsg);
    if (found != transforms.end())
        return found->second.get();
    static std::mutex mutex;
    static std::map<int, std::unique_ptr<GridToWgs84>> originals;
    std::unique_ptr<GridToWgs84> clone;
    {
        const std::lock_guard lock(mutex);
        auto original = originals.find(epsg);
        if (original == originals.end())
            original = originals.emplace(epsg, GridToWgs84::Make(epsg).transform).first;
        if (original->second)
            clone = original->second->Clone();
    }
    return transforms.emplace(epsg, std::move(clone)).first->second.get();
}

std::optional<std::string> CrsPrjText(int epsg) {
    if (ProjMissing())
        return std::nullopt;
    PJ_CONTEXT* context = QuietContext();
    PJ* crs = Api().proj_create(context, EpsgName(epsg).c_str());
    std::optional<std::string> text;
    const char* const options[] = {"MULTILINE=NO", nullptr};
    if (crs)
        if (const char* wkt = Api().proj_as_wkt(context, crs, PJ_WKT1_ESRI, options))
            text = wkt;
    Api().proj_destroy(crs);
    Api().proj_context_destroy(context);
    return text;
}

std::optional<std::string> CrsName(int epsg) {
    if (ProjMissing())
        return std::nullopt;
    PJ_CONTEXT* context = QuietContext();
    PJ* crs = Api().proj_create(context, EpsgName(epsg).c_str());
    std::optional<std::string> name;
    if (crs)
        if (const char* text = Api().proj_get_name(crs))
            name = text;
    Api().proj_destroy(crs);
    Api().proj_context_destroy(context);
    return name;
}

#else
// A build without PROJ (the Windows cross build of the core): no system can be transformed.

struct GridToWgs84::Proj {};

GridToWgs84::~GridToWgs84() = default;

std::string ProjectedCrsProblem(int epsg) {
    return "this build has no PROJ: EPSG:" + std::to_string(epsg) + " cannot be checked";
}

bool CrsKnown(int) {
    return false;
}

std::optional<GeoBox> CrsAreaOfUse(int) {
    return std::nullopt;
}

std::optional<GeoBox> GridBoxToGeographic(int, double, double, double, double) {
    return std::nullopt;
}

std::optional<GridDefinition> CrsGridDefinition(int) {
    return std::nullopt;
}

GridToWgs84::Made GridToWgs84::Make(int epsg, const std::optional<GeoBox>&) {
    return {nullptr, "this build has no PROJ: EPSG:" + std::to_string(epsg) +
                         " cannot be transformed to WGS 84"};
}

std::optional<Geographic> GridToWgs84::Transform(double, double, double) const {
    return std::nullopt;
}

std::optional<GridToWgs84::Grid> GridToWgs84::Inverse(double, double) const {
    return std::nullopt;
}

std::unique_ptr<GridToWgs84> GridToWgs84::Clone() const {
    return nullptr;
}

const GridToWgs84* ThreadCopy(const GridToWgs84&) {
    return nullptr;
}

const GridToWgs84* ThreadTransform(int) {
    return nullptr;
}

std::optional<std::string> CrsPrjText(int) {
    return std::nullopt;
}

std::optional<std::string> CrsName(int) {
    return std::nullopt;
}
#endif

} // namespace exchange
