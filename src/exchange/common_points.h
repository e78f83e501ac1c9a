// Common points of two point files matched by name, the four- or seven-parameter fit between
// them, each point's residuals with their RMS and the points beyond three times it, and the
// report a surveyor checks. The command line and the window's transformation dialog share it.
#pragma once

#include "exchange/gis_writers.h"
#include "exchange/transform_fit.h"
#include "exchange/transform_params.h"

#include <string>
#include <vector>

namespace exchange {

struct CommonPoint {
    std::string name; // as the files hold it (GB2312)
    PointCoordinates source, target;
    bool used = true; // false: left out of the fit, its residuals still shown
};

struct CommonPointMatch {
    std::vector<CommonPoint> points; // in the source file's order
    std::size_t source_only = 0;     // names of the source without a partner in the target
    std::size_t target_only = 0;
    std::string error; // a name twice in one file, a coordinate that is no number
};

// Pairs the point lines of the two files by their names (trimmed, compared byte for byte).
CommonPointMatch MatchCommonPoints(const std::vector<std::string>& source_lines,
                                   const std::vector<std::string>& target_lines);

struct FitRequest {
    TransformModel model = TransformModel::tmFour;
    int from_epsg = 0, to_epsg = 0; // seven parameters: the systems of source and target
};

struct ResidualRow {
    std::string name;
    bool used = true;
    double dn = 0, de = 0, dz = 0; // target minus the transformed source, metres
    double length = 0;             // of (dN, dE, dZ)
    bool flagged = false;          // used, and its length is more than three times the RMS
};

struct FitReport {
    TransformParams params;
    FourParameters four_deviations;
    SevenParameters seven_deviations;
    double sigma0 = 0;
    std::size_t used = 0;
    bool heights = false; // dZ is a residual (seven parameters) or heights pass (four)
    std::vector<ResidualRow> residuals;
    double rms_n = 0, rms_e = 0, rms_z = 0, rms = 0; // over the points used
    std::string error; // too few points, degenerate geometry, a system that is no grid
};

// Fits the model from the points marked used and computes every point's residuals through the
// fitted parameters' own PROJ pipeline.
FitReport FitCommonPoints(const std::vector<CommonPoint>& points, const FitRequest& request);

// The report as UTF-8 text: model and systems, what is assumed of heights, the parameters with
// their standard deviations, the residual table with its RMS and the flagged points.
std::string MakeFitReportText(const FitReport& report, const CommonPointMatch& match);

} // namespace exchange
