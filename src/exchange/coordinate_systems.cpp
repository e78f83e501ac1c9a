// The named coordinate systems and the PROJ calls behind GridToWgs84.
#include "exchange/coordinate_systems.h"

#include "common/text.h"

#ifndef STATIONLINK_WITHOUT_PROJ
#include <proj.h>
#endif

#include <charconv>
#include <cmath>
#include <map>
#include <mutex>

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
// PROJ logs to standard error by default; errors reach the caller as values instead.
PJ_CONTEXT* QuietContext() {
    PJ_CONTEXT* context = proj_context_create();
    proj_log_level(context, PJ_LOG_NONE);
    return context;
}

std::string EpsgName(int epsg) {
    return "EPSG:" + std::to_string(epsg);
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

#ifndef STATIONLINK_WITHOUT_PROJ
struct GridToWgs84::Proj {
    PJ_CONTEXT* context = nullptr;
    PJ* transform = nullptr;
};

GridToWgs84::~GridToWgs84() {
    if (!proj_)
        return;
    proj_destroy(proj_->transform);
    proj_context_destroy(proj_->context);
    delete proj_;
}

double FalseEastingOf(PJ_CONTEXT* context, const PJ* crs) {
    PJ* projection = proj_crs_get_coordoperation(context, crs);
    if (!projection)
        return 0;
    double metres = 0;
    const int index = proj_coordoperation_get_param_index(context, projection, "False easting");
    double value = 0, to_metres = 1;
    if (index >= 0 &&
        proj_coordoperation_get_param(context, projection, index, nullptr, nullptr, nullptr, &value,
                                      nullptr, &to_metres, nullptr, nullptr, nullptr, nullptr))
        metres = value * to_metres;
    proj_destroy(projection);
    return metres;
}

GridToWgs84::Made GridToWgs84::Make(int epsg) {
    PJ_CONTEXT* context = QuietContext();
    const std::string source = EpsgName(epsg);
    // PROJ answers a code its database lacks with a generic error number of its own; the
    // user is better told that the code is the fault.
    PJ* crs = proj_create(context, source.c_str());
    if (!crs) {
        proj_context_destroy(context);
        return {nullptr, source + " is no coordinate system PROJ's database knows: check the "
                                  "code (EPSG:nnnn) or give a name such as cgcs2000-3-cm120"};
    }
    const double false_easting = FalseEastingOf(context, crs);
    proj_destroy(crs);
    PJ* raw = proj_create_crs_to_crs(context, source.c_str(), "EPSG:4326", nullptr);
    PJ* normalized = raw ? proj_normalize_for_visualization(context, raw) : nullptr;
    proj_destroy(raw);
    if (!normalized) {
        const int code = proj_context_errno(context);
        std::string reason = code ? proj_context_errno_string(context, code) : "unknown system";
        proj_context_destroy(context);
        return {nullptr, "PROJ cannot transform " + source + " to WGS 84: " + reason};
    }
    std::unique_ptr<GridToWgs84> made(new GridToWgs84);
    made->proj_ = new Proj{context, normalized};
    made->epsg_ = epsg;
    made->false_easting_ = false_easting;
    return {std::move(made), {}};
}

std::optional<Geographic> GridToWgs84::Transform(double easting, double northing,
                                                 double height) const {
    PJ_COORD in = proj_coord(easting, northing, height, HUGE_VAL);
    proj_errno_reset(proj_->transform);
    const PJ_COORD out = proj_trans(proj_->transform, PJ_FWD, in);
    if (proj_errno(proj_->transform) != 0 || !std::isfinite(out.xyz.x) ||
        !std::isfinite(out.xyz.y) || out.xyz.x == HUGE_VAL)
        return std::nullopt;
    return Geographic{out.xyz.x, out.xyz.y, height};
}

std::unique_ptr<GridToWgs84> GridToWgs84::Clone() const {
    PJ_CONTEXT* context = QuietContext();
    PJ* copy = proj_clone(context, proj_->transform);
    if (!copy) {
        proj_context_destroy(context);
        return nullptr;
    }
    std::unique_ptr<GridToWgs84> clone(new GridToWgs84);
    clone->proj_ = new Proj{context, copy};
    clone->epsg_ = epsg_;
    clone->false_easting_ = false_easting_;
    return clone;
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
    PJ_CONTEXT* context = QuietContext();
    PJ* crs = proj_create(context, EpsgName(epsg).c_str());
    std::optional<std::string> text;
    const char* const options[] = {"MULTILINE=NO", nullptr};
    if (crs)
        if (const char* wkt = proj_as_wkt(context, crs, PJ_WKT1_ESRI, options))
            text = wkt;
    proj_destroy(crs);
    proj_context_destroy(context);
    return text;
}

std::optional<std::string> CrsName(int epsg) {
    PJ_CONTEXT* context = QuietContext();
    PJ* crs = proj_create(context, EpsgName(epsg).c_str());
    std::optional<std::string> name;
    if (crs)
        if (const char* text = proj_get_name(crs))
            name = text;
    proj_destroy(crs);
    proj_context_destroy(context);
    return name;
}

#else
// A build without PROJ (the Windows cross build of the core): no system can be transformed.

struct GridToWgs84::Proj {};

GridToWgs84::~GridToWgs84() = default;

GridToWgs84::Made GridToWgs84::Make(int epsg) {
    return {nullptr, "this build has no PROJ: EPSG:" + std::to_string(epsg) +
                         " cannot be transformed to WGS 84"};
}

std::optional<Geographic> GridToWgs84::Transform(double, double, double) const {
    return std::nullopt;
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
