// Running fitted transformations through PROJ.
#include "exchange/point_transform.h"

#include "common/messages.h"
#include "exchange/gis_writers.h"
#include "exchange/survey_values.h"
#include "exchange/text_encoding.h"
#include "exchange/thread_copies.h"
#include "pointbook/point_line.h"

#ifndef STATIONLINK_WITHOUT_PROJ
#include "exchange/proj_library.h"
#endif

#include <atomic>
#include <cmath>
#include <cstdio>
#include <map>

namespace exchange {

#ifndef STATIONLINK_WITHOUT_PROJ
struct PointTransform::Proj {
    PJ_CONTEXT* context = nullptr;
    PJ* pipeline = nullptr;
};

namespace {

// PROJ's functions, once FromPipeline has found them there.
const ProjFunctions& Api() {
    return *TheProjLibrary().functions;
}

unsigned NextSerial() {
    static std::atomic<unsigned> serial{0};
    return ++serial;
}

} // namespace

PointTransform::~PointTransform() {
    if (!proj_)
        return;
    Api().proj_destroy(proj_->pipeline);
    Api().proj_context_destroy(proj_->context);
    delete proj_;
}

PointTransform::Made PointTransform::FromPipeline(const std::string& pipeline) {
    if (const ProjLibrary& library = TheProjLibrary(); !library.functions)
        return {nullptr, library.problem};
    PJ_CONTEXT* context = Api().proj_context_create();
    Api().proj_log_level(context, PJ_LOG_NONE);
    PJ* made = Api().proj_create(context, pipeline.c_str());
    if (!made) {
        const int code = Api().proj_context_errno(context);
        const std::string reason =
            code ? Api().proj_context_errno_string(context, code) : common::Tr("not known");
        Api().proj_context_destroy(context);
        return {nullptr,
                common::FormatText(common::Tr("PROJ cannot make the transformation %s: %s"),
                                   pipeline.c_str(), reason.c_str())};
    }
    std::unique_ptr<PointTransform> transform(new PointTransform);
    transform->proj_ = new Proj{context, made};
    transform->serial_ = NextSerial();
    return {std::move(transform), {}};
}

PointTransform::Made PointTransform::FromParams(const TransformParams& params) {
    const PipelineText pipeline = MakeTransformPipeline(params);
    if (!pipeline.error.empty())
        return {nullptr, pipeline.error};
    Made made = FromPipeline(pipeline.text);
    if (made.transform)
        made.transform->moves_heights_ = params.model == TransformModel::tmSeven;
    return made;
}

std::optional<std::array<double, 3>> PointTransform::Apply(double x, double y, double z) const {
    const ProjFunctions& proj = Api();
    proj.proj_errno_reset(proj_->pipeline);
    const PJ_COORD out =
        proj.proj_trans(proj_->pipeline, PJ_FWD, proj.proj_coord(x, y, z, HUGE_VAL));
    if (proj.proj_errno(proj_->pipeline) != 0 || !std::isfinite(out.xyz.x) ||
        !std::isfinite(out.xyz.y) || !std::isfinite(out.xyz.z) || out.xyz.x == HUGE_VAL)
        return std::nullopt;
    return std::array<double, 3>{out.xyz.x, out.xyz.y, out.xyz.z};
}

std::unique_ptr<PointTransform> PointTransform::Clone() const {
    PJ_CONTEXT* context = Api().proj_context_create();
    Api().proj_log_level(context, PJ_LOG_NONE);
    PJ* copy = Api().proj_clone(context, proj_->pipeline);
    if (!copy) {
        Api().proj_context_destroy(context);
        return nullptr;
    }
    std::unique_ptr<PointTransform> clone(new PointTransform);
    clone->proj_ = new Proj{context, copy};
    clone->moves_heights_ = moves_heights_;
    clone->serial_ = serial_;
    return clone;
}

const PointTransform* ThreadCopy(const PointTransform& transform) {
    return ThreadCopyOf<PointTransform>(transform.serial_, [&] { return transform.Clone(); });
}
#else
// A build without PROJ: no transformation can be made.
struct PointTransform::Proj {};

PointTransform::~PointTransform() = default;

PointTransform::Made PointTransform::FromPipeline(const std::string&) {
    return {nullptr, "this build has no PROJ: no transformation can be made"};
}

PointTransform::Made PointTransform::FromParams(const TransformParams&) {
    return FromPipeline({});
}

std::optional<std::array<double, 3>> PointTransform::Apply(double, double, double) const {
    return std::nullopt;
}

std::unique_ptr<PointTransform> PointTransform::Clone() const {
    return nullptr;
}

const PointTransform* ThreadCopy(const PointTransform&) {
    return nullptr;
}
#endif

namespace {

std::string Millimetres(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

} // namespace

std::optional<std::string> TransformPointLine(std::string_view point_line,
                                              const PointTransform& transform, std::size_t line,
                                              pointbook::NoticeTally& notes, std::string& error) {
    const auto point = ReadPointCoordinates(point_line, error);
    if (!point)
        return std::nullopt;
    const auto moved = transform.Apply(point->e, point->n, point->z);
    if (!moved) {
        error = common::FormatText(common::Tr("point '%s' (N %s, E %s) cannot be transformed"),
                                   ContentToUtf8(pointbook::GetPointName(point_line)).c_str(),
                                   pointbook::GetPointN(point_line).c_str(),
                                   pointbook::GetPointE(point_line).c_str());
        return std::nullopt;
    }
    const auto n = MakeSurveyCoordinate(Millimetres((*moved)[1]), LengthUnit::luMetre, line, notes);
    const auto e = MakeSurveyCoordinate(Millimetres((*moved)[0]), LengthUnit::luMetre, line, notes);
    const auto z = transform.MovesHeights() ? MakeSurveyCoordinate(Millimetres((*moved)[2]),
                                                                   LengthUnit::luMetre, line, notes)
                                            : std::optional(pointbook::GetPointZ(point_line));
    if (!n || !e || !z) {
        error =
            common::FormatText(common::Tr("point '%s' is transformed to a value that is no number"),
                               ContentToUtf8(pointbook::GetPointName(point_line)).c_str());
        return std::nullopt;
    }
    return pointbook::MakePointLine(pointbook::GetPointName(point_line),
                                    pointbook::GetPointCode(point_line), *n, *e, *z);
}

} // namespace exchange
