// Matching common points, fitting them and reporting the fit.
#include "exchange/common_points.h"

#include "common/messages.h"
#include "common/text.h"
#include "exchange/coordinate_systems.h"
#include "exchange/point_transform.h"
#include "exchange/text_encoding.h"
#include "pointbook/point_line.h"

#include <cmath>
#include <cstdio>
#include <map>

namespace exchange {

using common::FormatText;
using common::Tr;
using common::TrCount;
namespace {

struct NamedPoint {
    std::string name;
    PointCoordinates point;
};

// The points of one file by name; an error for a name given twice.
std::string ReadNamedPoints(const std::vector<std::string>& lines, const char* which,
                            std::vector<NamedPoint>& points,
                            std::map<std::string, std::size_t>& index) {
    for (const std::string& line : lines) {
        std::string name(common::Trim(pointbook::GetPointName(line)));
        if (name.empty())
            continue;
        std::string error;
        const auto point = ReadPointCoordinates(line, error);
        if (!point)
            return std::string(which) + ": " + error;
        if (!index.emplace(name, points.size()).second)
            return std::string(which) + ": the point name '" + ContentToUtf8(name) +
                   "' is given twice";
        points.push_back({std::move(name), *point});
    }
    return {};
}

std::string Number(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string Padded(std::string text, std::size_t width) {
    if (text.size() < width)
        text.insert(0, width - text.size(), ' ');
    return text;
}

// A name in UTF-8 followed by blanks to `width` columns (a CJK character takes two).
std::string NameColumn(const std::string& name, std::size_t width) {
    const std::string text = ContentToUtf8(name);
    std::size_t columns = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80)
            columns += c >= 0xE0 ? 2 : 1;
    return text + std::string(columns < width ? width - columns : 1, ' ');
}

std::string Deviation(double deviation, int decimals) {
    return HasDeviation(deviation) ? Number(deviation, decimals) : std::string("-");
}

std::string CrsLine(const char* label, int epsg) {
    const auto name = CrsName(epsg);
    return std::string(label) + "EPSG:" + std::to_string(epsg) + (name ? " " + *name : "") + "\n";
}

// Residuals of every point through the fitted parameters, their RMS over the points used and
// the flags.
std::string ComputeResiduals(const std::vector<CommonPoint>& points, FitReport& report) {
    const auto made = PointTransform::FromParams(report.params);
    if (!made.transform)
        return made.error;
    double sum_n = 0, sum_e = 0, sum_z = 0;
    for (const CommonPoint& point : points) {
        const auto moved = made.transform->Apply(point.source.e, point.source.n, point.source.z);
        if (!moved)
            return common::FormatText(common::Tr("PROJ cannot transform the point '%s'"),
                                      ContentToUtf8(point.name).c_str());
        ResidualRow row;
        row.name = point.name;
        row.used = point.used;
        row.dn = point.target.n - (*moved)[1];
        row.de = point.target.e - (*moved)[0];
        row.dz = report.heights ? point.target.z - (*moved)[2] : 0;
        row.length = std::sqrt(row.dn * row.dn + row.de * row.de + row.dz * row.dz);
        if (row.used) {
            sum_n += row.dn * row.dn;
            sum_e += row.de * row.de;
            sum_z += row.dz * row.dz;
        }
        report.residuals.push_back(row);
    }
    const double used = static_cast<double>(report.used);
    report.rms_n = std::sqrt(sum_n / used);
    report.rms_e = std::sqrt(sum_e / used);
    report.rms_z = std::sqrt(sum_z / used);
    report.rms = std::sqrt((sum_n + sum_e + sum_z) / used);
    for (ResidualRow& row : report.residuals)
        row.flagged = row.used && report.rms > 0 && row.length > 3 * report.rms;
    return {};
}

// Geocentric coordinates of the points used, each side through its own system.
std::string GeocentricPairs(const std::vector<CommonPoint>& points, const FitRequest& request,
                            std::vector<SpacePair>& pairs) {
    const PipelineText from = MakeGeocentricPipeline(request.from_epsg);
    const PipelineText to = MakeGeocentricPipeline(request.to_epsg);
    if (!from.error.empty())
        return from.error;
    if (!to.error.empty())
        return to.error;
    const auto source = PointTransform::FromPipeline(from.text);
    const auto target = PointTransform::FromPipeline(to.text);
    if (!source.transform)
        return source.error;
    if (!target.transform)
        return target.error;
    for (const CommonPoint& point : points) {
        if (!point.used)
            continue;
        const auto x = source.transform->Apply(point.source.e, point.source.n, point.source.z);
        const auto y = target.transform->Apply(point.target.e, point.target.n, point.target.z);
        if (!x || !y)
            return common::FormatText(
                common::Tr("PROJ cannot take the point '%s' to geocentric coordinates"),
                ContentToUtf8(point.name).c_str());
        pairs.push_back({*x, *y});
    }
    return {};
}

} // namespace

CommonPointMatch MatchCommonPoints(const std::vector<std::string>& source_lines,
                                   const std::vector<std::string>& target_lines) {
    CommonPointMatch match;
    std::vector<NamedPoint> source, target;
    std::map<std::string, std::size_t> source_index, target_index;
    match.error = ReadNamedPoints(source_lines, "SOURCE", source, source_index);
    if (match.error.empty())
        match.error = ReadNamedPoints(target_lines, "TARGET", target, target_index);
    if (!match.error.empty())
        return match;
    for (const NamedPoint& point : source) {
        const auto partner = target_index.find(point.name);
        if (partner == target_index.end()) {
            ++match.source_only;
            continue;
        }
        match.points.push_back({point.name, point.point, target[partner->second].point, true});
    }
    match.target_only = target.size() - match.points.size();
    return match;
}

FitReport FitCommonPoints(const std::vector<CommonPoint>& points, const FitRequest& request) {
    FitReport report;
    report.params.model = request.model;
    for (const CommonPoint& point : points)
        report.used += point.used ? 1 : 0;
    if (request.model == TransformModel::tmFour) {
        std::vector<PlanePair> pairs;
        for (const CommonPoint& point : points)
            if (point.used)
                pairs.push_back({point.source.n, point.source.e, point.target.n, point.target.e});
        const FourFit fit = FitFourParameters(pairs);
        if (!fit.error.empty()) {
            report.error = fit.error;
            return report;
        }
        report.params.four = fit.params;
        report.four_deviations = fit.deviations;
        report.sigma0 = fit.sigma0;
    } else {
        report.heights = true;
        report.params.from_epsg = request.from_epsg;
        report.params.to_epsg = request.to_epsg;
        std::vector<SpacePair> pairs;
        if (std::string error = GeocentricPairs(points, request, pairs); !error.empty()) {
            report.error = error;
            return report;
        }
        const SevenFit fit = FitSevenParameters(pairs);
        if (!fit.error.empty()) {
            report.error = fit.error;
            return report;
        }
        report.params.seven = fit.params;
        report.seven_deviations = fit.deviations;
        report.sigma0 = fit.sigma0;
    }
    report.error = ComputeResiduals(points, report);
    return report;
}

std::string MakeFitReportText(const FitReport& report, const CommonPointMatch& match) {
    std::string text;
    const bool four = report.params.model == TransformModel::tmFour;
    if (four) {
        text += Tr("Four-parameter transformation (plane similarity between the two grids)\n");
    } else {
        text += Tr("Seven-parameter transformation (Bursa-Wolf, coordinate frame rotations)\n");
        text += CrsLine(Tr("  from "), report.params.from_epsg);
        text += CrsLine(Tr("  to   "), report.params.to_epsg);
    }
    const std::size_t left_out = report.residuals.size() - report.used;
    text += FormatText(Tr("  %zu common points used"), report.used);
    if (left_out > 0)
        text += FormatText(Tr(", %zu left out"), left_out);
    text += FormatText(Tr("; without a partner: %zu in SOURCE, %zu in TARGET\n"), match.source_only,
                       match.target_only);
    text += four ? Tr("  Heights: Z passes unchanged.\n")
                 : Tr("  Heights: the Z of both files are taken as ellipsoidal heights.\n");
    text += Tr("\n  parameter              value     std. dev.\n");
    const auto parameter = [&text](const char* name, double value, double deviation,
                                   const char* unit, int decimals) {
        text += "  " + std::string(name) + std::string(10 - std::string(name).size(), ' ') +
                Padded(Number(value, decimals), 16) + Padded(Deviation(deviation, decimals), 14) +
                " " + unit + "\n";
    };
    if (four) {
        const FourParameters& p = report.params.four;
        const FourParameters& d = report.four_deviations;
        parameter("dN", p.shift_n, d.shift_n, "m", 4);
        parameter("dE", p.shift_e, d.shift_e, "m", 4);
        parameter("rotation", p.rotation, d.rotation, "\"", 4);
        parameter("scale", p.scale, d.scale, "ppm", 4);
    } else {
        const SevenParameters& p = report.params.seven;
        const SevenParameters& d = report.seven_deviations;
        parameter("tx", p.tx, d.tx, "m", 4);
        parameter("ty", p.ty, d.ty, "m", 4);
        parameter("tz", p.tz, d.tz, "m", 4);
        parameter("rx", p.rx, d.rx, "\"", 4);
        parameter("ry", p.ry, d.ry, "\"", 4);
        parameter("rz", p.rz, d.rz, "\"", 4);
        parameter("scale", p.scale, d.scale, "ppm", 4);
    }
    text += "  sigma0 " + Number(report.sigma0, 4) + " m\n";
    text += Tr("\n  point         dN (m)    dE (m)");
    text += report.heights ? Tr("    dZ (m)\n") : "\n";
    std::size_t flagged = 0;
    for (const ResidualRow& row : report.residuals) {
        text += "  " + NameColumn(row.name, 10) + Padded(Number(row.dn, 4), 10) +
                Padded(Number(row.de, 4), 10);
        if (report.heights)
            text += Padded(Number(row.dz, 4), 10);
        if (!row.used)
            text += Tr("  (left out)");
        if (row.flagged) {
            text += "  > 3 x RMS";
            ++flagged;
        }
        text += "\n";
    }
    text += "  " + NameColumn("RMS", 10) + Padded(Number(report.rms_n, 4), 10) +
            Padded(Number(report.rms_e, 4), 10);
    if (report.heights)
        text += Padded(Number(report.rms_z, 4), 10);
    text += FormatText(Tr("\n  RMS of the residuals' lengths %s m"), Number(report.rms, 4).c_str());
    text += flagged == 0 ? std::string(Tr("; no point beyond 3 x RMS\n"))
                         : FormatText(TrCount("; %zu point beyond 3 x RMS\n",
                                              "; %zu points beyond 3 x RMS\n", flagged),
                                      flagged);
    return text;
}

} // namespace exchange
