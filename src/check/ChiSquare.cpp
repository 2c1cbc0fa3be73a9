#include "check/ChiSquare.h"

#include <cmath>
#include <limits>

#include "numeric/Elementary.h"

namespace ChiSquare {
namespace {

constexpr double kEpsilon = std::numeric_limits<double>::epsilon();
// Far more steps than either expansion needs for a up to 254.
constexpr int kMaxSteps = 100000;

// e^-x x^a / Gamma(a), a = k / 2, the factor both expansions share, taken
// through its logarithm so that neither power overflows on the way; in
// functions that give the same bits on every machine, as the p-value is
// printed in full.
double LogFront(std::uint32_t k, double x) { return Elementary::LogPowerOverGamma(k, x); }
double Front(std::uint32_t k, double x) { return Elementary::Exp(LogFront(k, x)); }

// The lower function P(a, x) = Front / a * (1 + x/(a+1) + x^2/((a+1)(a+2)) + ...),
// whose terms fall fast while x < a + 1.
double LowerSeries(std::uint32_t k, double x) {
  const double a = k / 2.0;
  double term = 1.0 / a;
  double sum = term;
  for (int n = 1; n < kMaxSteps; ++n) {
    term *= x / (a + n);
    sum += term;
    if (term < sum * kEpsilon) break;
  }
  return sum * Front(k, x);
}

// Q(a, x) = Front * 1/(x+1-a - 1(1-a)/(x+3-a - 2(2-a)/(x+5-a - ...))),
// the fraction evaluated from the front by the modified Lentz method; it
// converges fast for x >= a + 1.
double Fraction(double a, double x) {
  constexpr double kTiny = std::numeric_limits<double>::min() / kEpsilon;
  double b = x + 1 - a;
  double c = 1 / kTiny;
  double d = 1 / b;
  double h = d;
  for (int n = 1; n < kMaxSteps; ++n) {
    double an = -n * (n - a);
    b += 2;
    d = an * d + b;
    if (std::fabs(d) < kTiny) d = kTiny;
    c = b + an / c;
    if (std::fabs(c) < kTiny) c = kTiny;
    d = 1 / d;
    double step = d * c;
    h *= step;
    if (std::fabs(step - 1) < kEpsilon) break;
  }
  return h;
}

}  // namespace

double UpperTail(double x, std::uint32_t k) {
  if (k == 0) return x > 0 ? 0.0 : 1.0;
  if (!(x > 0)) return 1.0;
  double a = k / 2.0;
  double y = x / 2;
  return y < a + 1 ? 1 - LowerSeries(k, y) : Fraction(a, y) * Front(k, y);
}

// Where Q is small it comes from the fraction, whose logarithm is taken
// apart from the front's: no power underflows on the way.
double UpperTailLog10(double x, std::uint32_t k) {
  double a = k / 2.0;
  double y = x / 2;
  if (k == 0 || !(x > 0) || y < a + 1) {
    double q = UpperTail(x, k);
    return q > 0 ? Elementary::Log10(q) : -HUGE_VAL;
  }
  return (Elementary::Log(Fraction(a, y)) + LogFront(k, y)) / Elementary::kLn10;
}

// The statistic sums over the classes what the words expect; a class
// that expects fewer than 5 makes the tail only roughly chi-square's.
std::optional<Verdict> VerdictOf(const Tally::ClassTable& t) {
  if (t.probes == 0) return std::nullopt;
  double x = 0;
  bool sparse = false;
  for (std::uint32_t i = 0; i < t.layout.classes; ++i) {
    double z = Tally::WordsExpected(t, i);
    double d = t.counts[i] - z;
    x += d * d / z;
    sparse = sparse || z < 5;
  }
  std::uint32_t k = t.layout.classes - 1;
  std::uint32_t reducedBy = 65536 % t.layout.range == 0 ? 0 : t.layout.range;
  return Verdict{x, k, UpperTail(x, k), UpperTailLog10(x, k), sparse, reducedBy};
}

}  // namespace ChiSquare
