// The parameters' text file and their PROJ pipeline.
#include "exchange/transform_params.h"

#include "common/atomic_file.h"
#include "common/line_file.h"
#include "common/messages.h"
#include "common/text.h"
#include "exchange/coordinate_systems.h"
#include "exchange/gis_writers.h"

#include <array>
#include <cstdio>
#include <span>
#include <vector>

namespace exchange {
namespace {

// A key of the file and the value it names.
struct ParamsKey {
    const char* name;
    // Exactly one of the two member pointers is set in an entry, by the table it stands in. The
    // other is null and must not be followed, so code that walks a table has to pick the member by
    // the model first.
    double FourParameters::*four;
    double SevenParameters::*seven;
};

// MakeParamsText writes the lines in the tables' order, and ReadParamsText names the first absent
// key in the same order.
constexpr std::array<ParamsKey, 4> kFourKeys = {{
    {"dn", &FourParameters::shift_n, nullptr},
    {"de", &FourParameters::shift_e, nullptr},
    {"rotation", &FourParameters::rotation, nullptr},
    {"scale", &FourParameters::scale, nullptr},
}};

// The key "scale" stands in both tables but fills a different struct, so a key alone does not tell
// where its number goes.
constexpr std::array<ParamsKey, 7> kSevenKeys = {{
    {"tx", nullptr, &SevenParameters::tx},
    {"ty", nullptr, &SevenParameters::ty},
    {"tz", nullptr, &SevenParameters::tz},
    {"rx", nullptr, &SevenParameters::rx},
    {"ry", nullptr, &SevenParameters::ry},
    {"rz", nullptr, &SevenParameters::rz},
    {"scale", nullptr, &SevenParameters::scale},
}};

// Each line of a head must start with "#": the formulas hold "=" signs, and without the mark
// ReadParamsText would take them for keys.
constexpr const char* kFourHead =
    "# StationLink transformation parameters: four-parameter plane similarity between two grids\n"
    "#   N' = dn + (1 + scale) (N cos rotation - E sin rotation)\n"
    "#   E' = de + (1 + scale) (N sin rotation + E cos rotation)\n"
    "# dn, de in metres, rotation in arc seconds, scale in ppm; heights pass unchanged.\n";

constexpr const char* kSevenHead =
    "# StationLink transformation parameters: seven-parameter (Bursa-Wolf) tie between the\n"
    "# geocentric coordinates of two systems, coordinate frame rotation convention:\n"
    "#   X' = T + (1 + scale) R X,  R = [1 rz -ry; -rz 1 rx; ry -rx 1]\n"
    "# tx, ty, tz in metres, rx, ry, rz in arc seconds, scale in ppm. Each grid goes to\n"
    "# geocentric coordinates through its own projection and ellipsoid, Z taken as the\n"
    "# ellipsoidal height.\n";

// Six decimals keep the file readable by hand but round the value: 1.23456789 is written as
// 1.234568, so a fit saved and loaded again can differ in the last digits.
std::string Fixed(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6f", value);
    return text;
}

// Seventeen significant digits are enough to bring any double back exactly, so the pipeline
// applies the very value held here; 0.1 comes out as 0.10000000000000001.
std::string Full(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

ParamsRead Refused(std::string error) {
    ParamsRead read;
    read.error = std::move(error);
    return read;
}

std::string LineError(std::size_t line, const std::string& what) {
    return common::FormatText(common::Tr("line %zu: %s"), line, what.c_str());
}

} // namespace

// The two EPSG numbers are written for model seven only. ReadParamsText refuses them with model
// four, so writing them there would make a file that cannot be read back.
std::string MakeParamsText(const TransformParams& params) {
    std::string text;
    if (params.model == TransformModel::tmFour) {
        text = kFourHead;
        text += "model = four\n";
        for (const ParamsKey& key : kFourKeys)
            text += std::string(key.name) + " = " + Fixed(params.four.*key.four) + "\n";
        return text;
    }
    text = kSevenHead;
    text += "model = seven\n";
    text += "from_crs = EPSG:" + std::to_string(params.from_epsg) + "\n";
    text += "to_crs = EPSG:" + std::to_string(params.to_epsg) + "\n";
    for (const ParamsKey& key : kSevenKeys)
        text += std::string(key.name) + " = " + Fixed(params.seven.*key.seven) + "\n";
    return text;
}

// Works in two passes. The first goes through the lines and collects the numbers under their keys;
// the second, once the model is known, looks each key up in that model's table. Storing a number
// at once would fail for a file that gives "scale" before "model".
ParamsRead ReadParamsText(std::string_view text) {
    TransformParams params;
    std::optional<TransformModel> model;
    std::vector<std::pair<std::string, double>> numbers;
    std::vector<std::string> seen;
    std::optional<int> from_epsg, to_epsg;
    const std::vector<std::string> lines = common::SplitLines(text);
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const std::size_t line = index + 1;
        std::string_view content = lines[index];
        // The comment is cut off before the line is trimmed and split, so "tx = 5 # metres" leaves
        // the value "5", and a line with nothing but a comment counts as blank.
        if (const auto hash = content.find('#'); hash != std::string_view::npos)
            content = content.substr(0, hash);
        content = common::Trim(content);
        if (content.empty())
            continue;
        const auto equals = content.find('=');
        if (equals == std::string_view::npos)
            return Refused(LineError(line, common::Tr("\"key = value\" expected")));
        // Only the key is lowered: "TX" and "tx" are the same key and count as given twice, while
        // the model's value must be "four" or "seven" in small letters.
        const std::string key = common::LowerAscii(common::Trim(content.substr(0, equals)));
        const std::string_view value = common::Trim(content.substr(equals + 1));
        for (const std::string& earlier : seen)
            if (earlier == key)
                return Refused(LineError(
                    line, common::FormatText(common::Tr("%s is given twice"), key.c_str())));
        seen.push_back(key);
        if (key == "model") {
            if (value == "four")
                model = TransformModel::tmFour;
            else if (value == "seven")
                model = TransformModel::tmSeven;
            else
                return Refused(LineError(line, common::Tr("model is four or seven")));
        } else if (key == "from_crs" || key == "to_crs") {
            const auto epsg = ParseCrs(value);
            if (!epsg)
                return Refused(LineError(
                    line, common::FormatText(common::Tr("%s: unknown coordinate system '%s'"),
                                             key.c_str(), std::string(value).c_str())));
            (key == "from_crs" ? from_epsg : to_epsg) = *epsg;
        } else {
            // Any other key lands here unchecked. A misspelt key with a bad value is therefore
            // reported as a number expected, and as an unknown key only when its value reads as a
            // number.
            const auto number = ReadCoordinate(value);
            if (!number)
                return Refused(LineError(
                    line, common::FormatText(common::Tr("%s: a number expected"), key.c_str())));
            numbers.emplace_back(key, *number);
        }
    }
    if (!model)
        return Refused(common::Tr("model = four or model = seven is missing"));
    params.model = *model;
    const bool four = *model == TransformModel::tmFour;
    const auto keys =
        four ? std::span<const ParamsKey>(kFourKeys) : std::span<const ParamsKey>(kSevenKeys);
    // A key of the other model is unknown here: "rx" in a file of model four is refused, not
    // passed over.
    for (const auto& [key, number] : numbers) {
        const ParamsKey* found = nullptr;
        for (const ParamsKey& candidate : keys)
            if (key == candidate.name)
                found = &candidate;
        if (!found)
            return Refused(common::FormatText(common::Tr("unknown key %s for model %s"),
                                              key.c_str(), four ? "four" : "seven"));
        if (four)
            params.four.*found->four = number;
        else
            params.seven.*found->seven = number;
    }
    // The parameters start at zero, so without this check a forgotten line would pass as a real
    // zero and shift every point without notice.
    for (const ParamsKey& key : keys) {
        bool given = false;
        for (const auto& [name, number] : numbers)
            given = given || name == key.name;
        if (!given)
            return Refused(common::FormatText(common::Tr("%s is missing"), key.name));
    }
    // The systems are refused rather than ignored, since a four-parameter file that names them was
    // probably meant as model seven.
    if (four && (from_epsg || to_epsg))
        return Refused(common::Tr("from_crs and to_crs belong to model seven"));
    if (!four) {
        if (!from_epsg || !to_epsg)
            return Refused(common::Tr("model seven needs from_crs and to_crs"));
        params.from_epsg = *from_epsg;
        params.to_epsg = *to_epsg;
    }
    return {params, {}, {}};
}

// Both kinds of failure, a file that cannot be read and a text that is refused, end with
// file_error set and error holding its Message(), so a caller can use either one.
ParamsRead LoadParamsFile(const std::filesystem::path& file) {
    const common::ReadLinesResult read = common::ReadLineFile(file);
    if (read.error)
        return {std::nullopt, read.error->Message(), read.error};
    ParamsRead params = ReadParamsText(common::JoinLines(read.lines));
    if (!params.params) {
        // The reader's message goes into the file error first; the next line then overwrites
        // params.error with the full message, so the two cannot change places.
        params.file_error = common::Error{common::kCannotRead, file, params.error};
        params.error = params.file_error->Message();
    }
    return params;
}

common::Status SaveParamsFile(const std::filesystem::path& file, const TransformParams& params) {
    return common::WriteLineFile(file, common::SplitLines(MakeParamsText(params)));
}

namespace {

// The specific reason comes first; the general sentence serves only when ProjectedCrsProblem finds
// nothing to say about the system.
std::string NoStepsError(int epsg) {
    const std::string problem = ProjectedCrsProblem(epsg);
    return problem.empty()
               ? common::FormatText(common::Tr("PROJ cannot write EPSG:%d as pipeline steps"), epsg)
               : problem;
}

} // namespace

// "+inv" belongs to its own step: the projection runs backwards from grid to longitude and
// latitude, then cart turns these and the height into X, Y, Z. The same two steps open the
// seven-parameter pipeline, so pairs computed through this one suit a fit of those parameters.
PipelineText MakeGeocentricPipeline(int epsg) {
    const auto grid = CrsGridDefinition(epsg);
    if (!grid)
        return {{}, NoStepsError(epsg)};
    return {"+proj=pipeline +step +inv " + grid->projection + " +step +proj=cart " +
                grid->ellipsoid,
            {}};
}

// The scale is handed over differently for each model: PROJ's plane Helmert takes a factor, so 5
// ppm becomes about 1.000005, while its three-dimensional step takes the ppm as they are.
// Rotations go in as arc seconds in both.
PipelineText MakeTransformPipeline(const TransformParams& params) {
    if (params.model == TransformModel::tmFour) {
        const FourParameters& four = params.four;
        // PROJ's plane Helmert turns (x, y) = (E, N) by theta the way N' = N cos a - E sin a
        // does, and takes its scale as a factor.
        return {"+proj=helmert +x=" + Full(four.shift_e) + " +y=" + Full(four.shift_n) +
                    " +s=" + Full(1 + four.scale * 1e-6) + " +theta=" + Full(four.rotation),
                {}};
    }
    const auto from = CrsGridDefinition(params.from_epsg);
    const auto to = CrsGridDefinition(params.to_epsg);
    if (!from)
        return {{}, NoStepsError(params.from_epsg)};
    if (!to)
        return {{}, NoStepsError(params.to_epsg)};
    // Without "+exact" PROJ uses the small-angle rotation matrix, the one the file's head states.
    // PROJ demands the convention when rotations are given, and the other convention would turn
    // their signs round.
    const SevenParameters& seven = params.seven;
    const std::string text =
        "+proj=pipeline +step +inv " + from->projection + " +step +proj=cart " + from->ellipsoid +
        " +step +proj=helmert +x=" + Full(seven.tx) + " +y=" + Full(seven.ty) +
        " +z=" + Full(seven.tz) + " +rx=" + Full(seven.rx) + " +ry=" + Full(seven.ry) +
        " +rz=" + Full(seven.rz) + " +s=" + Full(seven.scale) +
        " +convention=coordinate_frame +step +inv +proj=cart " + to->ellipsoid + " +step " +
        to->projection;
    return {text, {}};
}

} // namespace exchange
