// The chi-square test of observed counts against their expected values: the
// statistic is the sum of (observed - expected)^2 / expected over the
// classes, and with k degrees of freedom its upper tail is the p-value.
#pragma once

#include <cstdint>

namespace ChiSquare {

// The probability that a chi-square variable with k degrees of freedom is
// at least x: the regularized upper incomplete gamma function Q(k/2, x/2).
// Zero degrees of freedom put all weight on 0.
double UpperTail(double x, std::uint32_t k);

}  // namespace ChiSquare
