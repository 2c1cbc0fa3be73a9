#include "numeric/Elementary.h"

#include <cassert>
#include <cmath>

namespace Elementary {
namespace {

// ln 2 in two parts, the first with its low bits zero, so that k times it
// is exact for any exponent k of a double (fdlibm's split).
constexpr double kLn2Hi = 6.93147180369123816490e-01;
constexpr double kLn2Lo = 1.90821492927058770002e-10;
constexpr double kSqrtHalf = 0.707106781186547524400844362104849039;
// ln sqrt(pi) as a double and what it leaves.
constexpr double kLogSqrtPiHi = 0.57236494292470008;
constexpr double kLogSqrtPiLo = 7.0717136756765293e-18;

// A number in twice a double's precision: hi + lo, |lo| at most half a
// unit in the last place of hi.
struct Double2 {
  double hi, lo;
};

// a + b exactly (Knuth's two-sum).
Double2 TwoSum(double a, double b) {
  double s = a + b;
  double v = s - a;
  return {s, (a - (s - v)) + (b - v)};
}

// a * b exactly (Dekker's product, each factor split in halves of 26 bits).
Double2 TwoProduct(double a, double b) {
  auto split = [](double x) {
    double t = 134217729.0 * x;  // 2^27 + 1
    double hi = t - (t - x);
    return Double2{hi, x - hi};
  };
  double p = a * b;
  Double2 x = split(a), y = split(b);
  return {p, ((x.hi * y.hi - p) + x.hi * y.lo + x.lo * y.hi) + x.lo * y.lo};
}

Double2 Add(Double2 a, Double2 b) {
  Double2 s = TwoSum(a.hi, b.hi);
  return TwoSum(s.hi, s.lo + a.lo + b.lo);
}

// ln x for a positive finite x, to about twice a double's precision where
// it matters: x = 2^e m with m in [sqrt(1/2), sqrt(2)), and ln m =
// 2 atanh(s), s = (m - 1) / (m + 1), |s| < 0.172, as 2 s + 2 s^3 (1/3 +
// s^2/5 + ...). The leading 2 s is carried with what its division left;
// the rest is below a hundredth of it, so that its own rounding is far
// below the result's last bit.
Double2 Log2(double x) {
  assert(x > 0 && std::isfinite(x) && "the logarithm of a positive number");
  int e = 0;
  double m = std::frexp(x, &e);  // exact: m in [1/2, 1)
  if (m < kSqrtHalf) {
    m *= 2;
    --e;
  }
  const double f = m - 1;          // exact, as m lies within a factor of 2 of 1
  const Double2 d = TwoSum(m, 1);  // not always exact: m + 1 may reach 2
  const double s = f / d.hi;
  Double2 sd = TwoProduct(s, d.hi);
  const double sLow = (((f - sd.hi) - sd.lo) - s * d.lo) / d.hi;
  const double s2 = s * s;
  double tail = 0;
  for (int n = 25; n >= 3; n -= 2) tail = tail * s2 + 1.0 / n;
  tail *= 2 * s * s2;
  Double2 scaled = TwoSum(e * kLn2Hi, 2 * s);  // e ln2 and 2 s both exact
  return TwoSum(scaled.hi, scaled.lo + (e * kLn2Lo + (2 * sLow + tail)));
}

// ln Gamma(k / 2) for k >= 1: Gamma(a) = (a - 1) Gamma(a - 1), down to
// Gamma(1) = Gamma(2) = 1 or Gamma(1/2) = sqrt(pi). The product is kept
// near 1 by taking out powers of two, which are exact, and carried in
// twice a double's precision.
Double2 LogGamma2(std::uint32_t k) {
  assert(k >= 1 && "the gamma of a positive half-integer or integer");
  Double2 product{1, 0};
  int twos = 0;
  for (std::uint32_t twice = k; twice > 2; twice -= 2) {
    const double factor = (twice - 2) / 2.0;
    Double2 p = TwoProduct(product.hi, factor);
    product = TwoSum(p.hi, p.lo + product.lo * factor);
    int e = 0;
    product.hi = std::frexp(product.hi, &e);
    product.lo = std::ldexp(product.lo, -e);
    twos += e;
  }
  Double2 log = Log2(product.hi);
  log = Add(log, {product.lo / product.hi, 0});
  log = Add(log, TwoSum(twos * kLn2Hi, twos * kLn2Lo));
  return k % 2 == 1 ? Add(log, {kLogSqrtPiHi, kLogSqrtPiLo}) : log;
}

}  // namespace

double Log(double x) {
  Double2 l = Log2(x);
  return l.hi + l.lo;
}

double Exp(double x) {
  if (x > 709.8) return HUGE_VAL;
  if (x < -745.2) return 0;
  // x = k ln 2 + r, |r| <= ln 2 / 2, and e^r by its series, whose terms
  // past r^18 / 18! fall below a double's last bit.
  const double k = std::floor(x / (kLn2Hi + kLn2Lo) + 0.5);
  const double r = (x - k * kLn2Hi) - k * kLn2Lo;
  double sum = 1;
  for (int n = 18; n >= 2; --n) sum = 1 + sum * r / n;
  // The last step apart: 1 + r sum, with r sum below 0.42.
  return std::ldexp(1 + r * sum, static_cast<int>(k));
}

double Log10(double x) { return Log(x) / kLn10; }

double LogGammaOfHalf(std::uint32_t k) {
  Double2 l = LogGamma2(k);
  return l.hi + l.lo;
}

double LogPowerOverGamma(std::uint32_t k, double y) {
  Double2 power = Log2(y);
  Double2 ay = TwoProduct(k / 2.0, power.hi);  // k / 2 is exact
  ay.lo += k / 2.0 * power.lo;
  Double2 sum = Add(ay, {-y, 0});
  Double2 gamma = LogGamma2(k);
  sum = Add(sum, {-gamma.hi, -gamma.lo});
  return sum.hi + sum.lo;
}

}  // namespace Elementary
