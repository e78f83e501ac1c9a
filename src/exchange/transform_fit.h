// Least-squares fits of the four- and seven-parameter transformations from point pairs, with the
// parameters' standard deviations. The pairs come as plain coordinates: grid N and E for four
// parameters, geocentric X, Y, Z for seven; the linear algebra is Eigen's.
#pragma once

#include "exchange/transform_params.h"

#include <array>
#include <string>
#include <vector>

namespace exchange {

struct PlanePair {
    double source_n = 0, source_e = 0, target_n = 0, target_e = 0;
};

struct SpacePair {
    std::array<double, 3> source{}, target{};
};

// A fit's parameters, each one's standard deviation (in the parameters' own units, NaN when the
// points leave no redundancy), and the standard deviation of unit weight.
struct FourFit {
    FourParameters params;
    FourParameters deviations;
    double sigma0 = 0;
    std::string error; // too few points, all on one spot
};
struct SevenFit {
    SevenParameters params;
    SevenParameters deviations;
    double sigma0 = 0;
    std::string error; // too few points, all on one spot or one line
};

// Two or more pairs, neither side all on one spot.
FourFit FitFourParameters(const std::vector<PlanePair>& pairs);
// Three or more pairs, neither side all on one spot or one line; the full model of PROJ's Helmert
// step (scale times rotation included) by Gauss-Newton iterations.
SevenFit FitSevenParameters(const std::vector<SpacePair>& pairs);

// The standard deviations' stand-in when there is no redundancy.
bool HasDeviation(double deviation);

} // namespace exchange
