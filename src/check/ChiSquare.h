// The chi-square test of observed counts against their expected values: the
// statistic is the sum of (observed - expected)^2 / expected over the
// classes, and with k degrees of freedom its upper tail is the p-value.
#pragma once

#include <cstdint>
#include <optional>

#include "check/Tally.h"

namespace ChiSquare {

// The probability that a chi-square variable with k degrees of freedom is
// at least x: the regularized upper incomplete gamma function Q(k/2, x/2).
// Zero degrees of freedom put all weight on 0.
double UpperTail(double x, std::uint32_t k);
// Its base-10 logarithm, also where the probability itself is too small
// for a double (below about 1e-308): -inf only where it is 0.
double UpperTailLog10(double x, std::uint32_t k);

// The chi-square verdict of a table that had probes.
struct Verdict {
  double statistic;
  std::uint32_t degrees;
  double p;
  double log10P;     // also where p is too small for a double
  bool approximate;  // a class expects fewer than 5 probes
  // The range, where it does not divide 65536: the verdict then expects
  // uniform 16-bit words reduced by it, not the table's expected counts.
  std::uint32_t reducedBy;
};

// The verdict of the table's counts against what uniform 16-bit words
// give (Tally::WordsExpected); none without probes.
std::optional<Verdict> VerdictOf(const Tally::ClassTable& t);

}  // namespace ChiSquare
