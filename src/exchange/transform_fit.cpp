// The four- and seven-parameter least squares with Eigen.
#include "exchange/transform_fit.h"

#include "common/messages.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <limits>

namespace exchange {
namespace {

// Points closer together than this (RMS spread about their centre, metres) are one spot.
constexpr double kSmallestSpread = 0.001;
// Points spread less than this across their best line (RMS, metres) are on one line: points
// along a road bend away from a straight line in space only by the earth's curvature, which
// leaves the rotation about the road to a few centimetres of lever.
constexpr double kSmallestWidth = 1.0;

constexpr double kNoDeviation = std::numeric_limits<double>::quiet_NaN();

enum class Spread { spSpot, spLine, spPlaneOrMore };

// How many directions the points spread in, from the singular values of their centred
// coordinates.
Spread SpreadOf(const Eigen::MatrixXd& points) {
    const Eigen::MatrixXd centred = points.rowwise() - points.colwise().mean();
    const Eigen::VectorXd singular = Eigen::JacobiSVD<Eigen::MatrixXd>(centred).singularValues();
    const double count = static_cast<double>(points.rows());
    const double first = singular(0) / std::sqrt(count);
    if (first < kSmallestSpread)
        return Spread::spSpot;
    const double second = singular.size() > 1 ? singular(1) / std::sqrt(count) : 0;
    if (second < kSmallestWidth)
        return Spread::spLine;
    return Spread::spPlaneOrMore;
}

// The covariance of the unknowns of a least squares with design `design` and residuals
// `residuals`, and the standard deviation of unit weight; no covariance without redundancy. The
// normal equations are inverted with the columns divided by `column_scale`, which keeps them
// conditioned when unknowns of very different size meet.
struct Precision {
    double sigma0 = 0;
    bool redundant = false;
    Eigen::MatrixXd covariance;
};
Precision PrecisionOf(const Eigen::MatrixXd& design, const Eigen::VectorXd& residuals,
                      const Eigen::VectorXd& column_scale) {
    Precision precision;
    const Eigen::Index redundancy = design.rows() - design.cols();
    precision.redundant = redundancy > 0;
    if (!precision.redundant)
        return precision;
    precision.sigma0 = std::sqrt(residuals.squaredNorm() / static_cast<double>(redundancy));
    const Eigen::MatrixXd scaled = design * column_scale.cwiseInverse().asDiagonal();
    const Eigen::MatrixXd normal = scaled.transpose() * scaled;
    const Eigen::MatrixXd inverse =
        normal.ldlt().solve(Eigen::MatrixXd::Identity(normal.rows(), normal.cols()));
    precision.covariance = precision.sigma0 * precision.sigma0 *
                           (column_scale.cwiseInverse().asDiagonal() * inverse *
                            column_scale.cwiseInverse().asDiagonal());
    return precision;
}

double DeviationOf(const Precision& precision, const Eigen::MatrixXd& covariance, int index,
                   double unit) {
    if (!precision.redundant)
        return kNoDeviation;
    return std::sqrt(std::max(0.0, covariance(index, index))) * unit;
}

// The rotation matrix of the coordinate frame convention, small angles, in radians.
Eigen::Matrix3d FrameRotation(const Eigen::Vector3d& r) {
    Eigen::Matrix3d rotation;
    rotation << 1, r(2), -r(1), -r(2), 1, r(0), r(1), -r(0), 1;
    return rotation;
}

} // namespace

bool HasDeviation(double deviation) {
    return !std::isnan(deviation);
}

FourFit FitFourParameters(const std::vector<PlanePair>& pairs) {
    FourFit fit;
    const Eigen::Index count = static_cast<Eigen::Index>(pairs.size());
    if (count < 2) {
        const auto given = static_cast<unsigned long>(count);
        fit.error = common::FormatText(
            common::TrCount("four parameters need at least 2 common points, %lu is given",
                            "four parameters need at least 2 common points, %lu are given", given),
            given);
        return fit;
    }
    Eigen::MatrixXd source(count, 2), target(count, 2);
    for (Eigen::Index i = 0; i < count; ++i) {
        source.row(i) << pairs[i].source_n, pairs[i].source_e;
        target.row(i) << pairs[i].target_n, pairs[i].target_e;
    }
    if (SpreadOf(source) == Spread::spSpot || SpreadOf(target) == Spread::spSpot) {
        fit.error = common::Tr("the common points are all on one spot: they do not determine a "
                               "rotation and scale");
        return fit;
    }
    // About the source points' centre the unknowns are the target of the centre and a = (1 + m)
    // cos r, b = (1 + m) sin r: linear, and well conditioned whatever the coordinates' size.
    const Eigen::Vector2d centre = source.colwise().mean();
    Eigen::MatrixXd design(2 * count, 4);
    Eigen::VectorXd observed(2 * count);
    for (Eigen::Index i = 0; i < count; ++i) {
        const double n = pairs[i].source_n - centre(0), e = pairs[i].source_e - centre(1);
        design.row(2 * i) << 1, 0, n, -e;
        design.row(2 * i + 1) << 0, 1, e, n;
        observed(2 * i) = pairs[i].target_n;
        observed(2 * i + 1) = pairs[i].target_e;
    }
    const Eigen::Vector4d unknowns = design.colPivHouseholderQr().solve(observed);
    const double a = unknowns(2), b = unknowns(3);
    const double factor = std::hypot(a, b);
    fit.params.shift_n = unknowns(0) - (a * centre(0) - b * centre(1));
    fit.params.shift_e = unknowns(1) - (b * centre(0) + a * centre(1));
    fit.params.rotation = std::atan2(b, a) * kArcSecondsPerRadian;
    fit.params.scale = (factor - 1) * 1e6;

    const Precision precision =
        PrecisionOf(design, observed - design * unknowns, Eigen::Vector4d::Ones());
    fit.sigma0 = precision.sigma0;
    Eigen::Matrix4d jacobian;
    jacobian << 1, 0, -centre(0), centre(1),                 //
        0, 1, -centre(1), -centre(0),                        //
        0, 0, -b / (factor * factor), a / (factor * factor), //
        0, 0, a / factor, b / factor;
    const Eigen::MatrixXd covariance =
        precision.redundant
            ? Eigen::MatrixXd(jacobian * precision.covariance * jacobian.transpose())
            : Eigen::MatrixXd();
    fit.deviations.shift_n = DeviationOf(precision, covariance, 0, 1);
    fit.deviations.shift_e = DeviationOf(precision, covariance, 1, 1);
    fit.deviations.rotation = DeviationOf(precision, covariance, 2, kArcSecondsPerRadian);
    fit.deviations.scale = DeviationOf(precision, covariance, 3, 1e6);
    return fit;
}

SevenFit FitSevenParameters(const std::vector<SpacePair>& pairs) {
    SevenFit fit;
    const Eigen::Index count = static_cast<Eigen::Index>(pairs.size());
    if (count < 3) {
        const auto given = static_cast<unsigned long>(count);
        fit.error = common::FormatText(
            common::TrCount("seven parameters need at least 3 common points, %lu is given",
                            "seven parameters need at least 3 common points, %lu are given", given),
            given);
        return fit;
    }
    Eigen::MatrixXd source(count, 3), target(count, 3);
    for (Eigen::Index i = 0; i < count; ++i) {
        source.row(i) << pairs[i].source[0], pairs[i].source[1], pairs[i].source[2];
        target.row(i) << pairs[i].target[0], pairs[i].target[1], pairs[i].target[2];
    }
    switch (std::min(SpreadOf(source), SpreadOf(target))) {
    case Spread::spSpot:
        fit.error = common::Tr(
            "the common points are all on one spot: they do not determine the rotations");
        return fit;
    case Spread::spLine:
        fit.error = common::Tr("the common points are all on one line: they do not determine the "
                               "rotation about it");
        return fit;
    case Spread::spPlaneOrMore:
        break;
    }
    // Unknowns tx, ty, tz (m), rx, ry, rz (rad), s; the rotation and scale columns are scaled by
    // the coordinates' size so that every column counts alike.
    const double size = source.rowwise().norm().mean();
    const Eigen::Vector<double, 7> column_scale{1, 1, 1, size, size, size, size};
    Eigen::Vector<double, 7> unknowns = Eigen::Vector<double, 7>::Zero();
    Eigen::MatrixXd design(3 * count, 7);
    Eigen::VectorXd residuals(3 * count);
    const auto linearise = [&]() {
        const Eigen::Vector3d shift = unknowns.head<3>();
        const Eigen::Vector3d angles = unknowns.segment<3>(3);
        const double factor = 1 + unknowns(6);
        const Eigen::Matrix3d rotation = FrameRotation(angles);
        for (Eigen::Index i = 0; i < count; ++i) {
            const Eigen::Vector3d x = source.row(i).transpose();
            const Eigen::Vector3d target{pairs[i].target[0], pairs[i].target[1],
                                         pairs[i].target[2]};
            residuals.segment<3>(3 * i) = target - (shift + factor * rotation * x);
            Eigen::Matrix<double, 3, 7> rows;
            rows.leftCols<3>().setIdentity();
            rows.col(3) = factor * Eigen::Vector3d(0, x(2), -x(1));
            rows.col(4) = factor * Eigen::Vector3d(-x(2), 0, x(0));
            rows.col(5) = factor * Eigen::Vector3d(x(1), -x(0), 0);
            rows.col(6) = rotation * x;
            design.middleRows<3>(3 * i) = rows;
        }
    };
    for (int iteration = 0; iteration < 20; ++iteration) {
        linearise();
        const Eigen::MatrixXd scaled = design * column_scale.cwiseInverse().asDiagonal();
        const Eigen::ColPivHouseholderQR<Eigen::MatrixXd> qr(scaled);
        if (qr.rank() < 7) {
            fit.error = common::Tr("the common points do not determine seven parameters");
            return fit;
        }
        const Eigen::Vector<double, 7> step = qr.solve(residuals).cwiseQuotient(column_scale);
        unknowns += step;
        if (step.head<3>().cwiseAbs().maxCoeff() < 1e-9 &&
            (step.tail<4>() * size).cwiseAbs().maxCoeff() < 1e-9)
            break;
    }
    linearise();
    fit.params = {unknowns(0),
                  unknowns(1),
                  unknowns(2),
                  unknowns(3) * kArcSecondsPerRadian,
                  unknowns(4) * kArcSecondsPerRadian,
                  unknowns(5) * kArcSecondsPerRadian,
                  unknowns(6) * 1e6};
    const Precision precision = PrecisionOf(design, residuals, column_scale);
    fit.sigma0 = precision.sigma0;
    const Eigen::MatrixXd& covariance = precision.covariance;
    fit.deviations = {DeviationOf(precision, covariance, 0, 1),
                      DeviationOf(precision, covariance, 1, 1),
                      DeviationOf(precision, covariance, 2, 1),
                      DeviationOf(precision, covariance, 3, kArcSecondsPerRadian),
                      DeviationOf(precision, covariance, 4, kArcSecondsPerRadian),
                      DeviationOf(precision, covariance, 5, kArcSecondsPerRadian),
                      DeviationOf(precision, covariance, 6, 1e6)};
    return fit;
}

} // namespace exchange
