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
// Its base-10 logarithm, also where the probability itself is too small
// for a double (below about 1e-308): -inf only where it is 0.
double UpperTailLog10(double x, std::uint32_t k);

}  // namespace ChiSquare
