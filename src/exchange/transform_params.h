// Fitted transformation parameters between two grids: the four-parameter plane similarity and the
// seven-parameter Bursa-Wolf tie, as values, as the small text file a person reads and writes by
// hand, and as the PROJ pipeline that applies them.
#pragma once

#include "common/error.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace exchange {

enum class TransformModel { tmFour, tmSeven };

// N' = shift_n + (1 + m)(N cos a - E sin a), E' = shift_e + (1 + m)(N sin a + E cos a), with the
// rotation a and the scale correction m; heights pass unchanged.
struct FourParameters {
    double shift_n = 0, shift_e = 0; // metres
    double rotation = 0;             // arc seconds
    double scale = 0;                // m, in ppm
};

// X' = T + (1 + s) R X between the geocentric coordinates of the two systems, R the coordinate
// frame rotation (small angles), each grid taken to geocentric coordinates through its own
// projection and ellipsoid.
struct SevenParameters {
    double tx = 0, ty = 0, tz = 0; // metres
    double rx = 0, ry = 0, rz = 0; // arc seconds
    double scale = 0;              // s, in ppm
};

struct TransformParams {
    TransformModel model = TransformModel::tmFour;
    FourParameters four;
    SevenParameters seven;
    int from_epsg = 0, to_epsg = 0; // the systems of a seven-parameter tie; 0 for four
};

inline constexpr double kArcSecondsPerRadian = 206264.80624709636;

// The file's text: a comment that says what the numbers mean, then one "key = value" line each.
std::string MakeParamsText(const TransformParams& params);

// Reads the text MakeParamsText writes: "#" starts a comment, blank lines are passed over, keys
// may stand in any order; an unknown key, a value that is no number, a key given twice or one
// missing is an error naming the line or the key.
struct ParamsRead {
    std::optional<TransformParams> params;
    std::string error;
    // From LoadParamsFile, the file's error whose Message() `error` holds, for a caller that
    // tells errors in a language of its own.
    common::Status file_error;
};
ParamsRead ReadParamsText(std::string_view text);

ParamsRead LoadParamsFile(const std::filesystem::path& file);
// Through the atomic writer, CR LF lines.
common::Status SaveParamsFile(const std::filesystem::path& file, const TransformParams& params);

// The PROJ pipeline that moves a point given as (E, N, Z) in the source grid to the target grid:
// a 2D Helmert step for four parameters; for seven, the source grid's inverse projection, its
// ellipsoid's geocentric coordinates, the Helmert step in the coordinate frame convention, and
// back through the target's. Nothing, with the reason, when a system is not a projected one PROJ
// can write as steps.
struct PipelineText {
    std::string text;
    std::string error;
};
PipelineText MakeTransformPipeline(const TransformParams& params);

// The pipeline from (E, N, height) of a projected system to geocentric X, Y, Z on its ellipsoid.
PipelineText MakeGeocentricPipeline(int epsg);

} // namespace exchange
