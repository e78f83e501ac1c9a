// A PROJ pipeline run over points: fitted parameters applied to coordinates and to point lines,
// and the way from a grid to geocentric coordinates that the seven-parameter fit needs.
#pragma once

#include "exchange/transform_params.h"
#include "pointbook/read_notices.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace exchange {

// One pipeline; one object serves one thread at a time (ThreadCopy gives each its own).
class PointTransform {
public:
    ~PointTransform();
    PointTransform(const PointTransform&) = delete;
    PointTransform& operator=(const PointTransform&) = delete;

    struct Made {
        std::unique_ptr<PointTransform> transform;
        std::string error;
    };
    static Made FromPipeline(const std::string& pipeline);
    // The parameters' pipeline (MakeTransformPipeline).
    static Made FromParams(const TransformParams& params);

    // (x, y, z) through the pipeline: E, N, Z of a grid in; nothing when PROJ cannot take it.
    std::optional<std::array<double, 3>> Apply(double x, double y, double z) const;

    std::unique_ptr<PointTransform> Clone() const;
    // Whether heights change (seven parameters) or pass as they are (four).
    bool MovesHeights() const { return moves_heights_; }

    struct Proj;

private:
    PointTransform() = default;
    Proj* proj_ = nullptr;
    bool moves_heights_ = true;
    unsigned serial_ = 0;
    friend // A copy for the calling thread, as exchange::ThreadCopy of a GridToWgs84 gives one.
        const PointTransform*
        ThreadCopy(const PointTransform& transform);
};

// A copy for the calling thread, as exchange::ThreadCopy of a GridToWgs84 gives one.
const PointTransform* ThreadCopy(const PointTransform& transform);

// The point line with its N and E (and, when the transform moves heights, Z) replaced by their
// transformed values to the millimetre, name and code kept; a value the line cannot hold is
// rounded or replaced as a reader would and noted on `line`. Nothing, with an error naming the
// point, when its coordinates are no numbers or PROJ cannot take them.
std::optional<std::string> TransformPointLine(std::string_view point_line,
                                              const PointTransform& transform, std::size_t line,
                                              pointbook::NoticeTally& notes, std::string& error);

} // namespace exchange
