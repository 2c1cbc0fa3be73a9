#include "numeric/Elementary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

struct Value {
  double x;
  double reference;  // to 21 digits, from 60-digit decimal arithmetic
};

// Within units in the last place of the reference: a function a unit off
// in its last bit shows here, one with the wrong term shows by far more.
::testing::AssertionResult WithinUlps(double got, double reference, double ulps) {
  double ulp = std::nextafter(std::fabs(reference), INFINITY) - std::fabs(reference);
  if (reference == 0) ulp = std::numeric_limits<double>::denorm_min();
  if (std::fabs(got - reference) <= ulps * ulp) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << got << " is " << (got - reference) / ulp << " units from " << reference;
}

constexpr Value kLogs[] = {
    {1e-300, -6.90775527898213705180e+2},
    {0.1, -2.30258509299404562851e+0},
    {0.5, -6.93147180559945309417e-1},
    {0.7071067811865475, -3.46573590279972743360e-1},
    {0.9999999999999999, -1.11022302462515660205e-16},
    {1.0000000000000002, 2.22044604925031283433e-16},
    {1.5, 4.05465108108164381978e-1},
    {10.0, 2.30258509299404568402e+0},
    {177.02525, 5.17629237776675148087e+0},
    {123456.789, 1.17236464871858810160e+1},
    {1.7976931348623157e+308, 7.09782712893383996732e+2},
};

constexpr Value kExps[] = {
    {-700.0, 9.85967654375977085671e-305}, {-1.0, 3.67879441171442321596e-1},
    {-0.3, 7.40818220681717874292e-1},     {1e-10, 1.00000000010000000001e+0},
    {0.3, 1.34985880757600308900e+0},      {1.0, 2.71828182845904523536e+0},
    {10.0, 2.20264657948067165170e+4},     {709.0, 8.21840746155497218924e+307},
};

TEST(Elementary, LogAndExpAreGoodToTheirLastBit) {
  for (const Value& v : kLogs) EXPECT_TRUE(WithinUlps(Elementary::Log(v.x), v.reference, 1)) << v.x;
  for (const Value& v : kExps) EXPECT_TRUE(WithinUlps(Elementary::Exp(v.x), v.reference, 1)) << v.x;
  EXPECT_EQ(Elementary::Log(1.0), 0.0);
  EXPECT_EQ(Elementary::Exp(0.0), 1.0);
  EXPECT_EQ(Elementary::Exp(-800.0), 0.0);
  EXPECT_EQ(Elementary::Exp(710.0), INFINITY);
  EXPECT_TRUE(WithinUlps(Elementary::Log10(1e-66), -66, 1));
}

// The gamma function of a = k / 2 for every k a verdict has (1 to 508
// degrees of freedom): half-integers through sqrt(pi), integers through
// the factorial.
TEST(Elementary, LogGammaOfHalvesIsGoodToItsLastBit) {
  struct Gamma {
    std::uint32_t k;
    double reference;
  };
  for (const Gamma& g :
       {Gamma{1, 5.72364942924700087072e-1}, Gamma{2, 0.0}, Gamma{3, -1.20782237635245222346e-1},
        Gamma{4, 0.0}, Gamma{17, 9.54926725730099771174e+0}, Gamma{354, 7.37509837141777433807e+2},
        Gamma{409, 8.81815213029345097000e+2}, Gamma{508, 1.15063350330622368806e+3},
        Gamma{509, 1.15340167831406653490e+3}}) {
    EXPECT_TRUE(WithinUlps(Elementary::LogGammaOfHalf(g.k), g.reference, 1)) << g.k;
  }
  // a ln y - y - ln Gamma(a) cancels to 1.67 from terms near 900: carried
  // in twice the precision, it keeps its own last bits.
  EXPECT_TRUE(
      WithinUlps(Elementary::LogPowerOverGamma(354, 177.02525), 1.66866372293757853379e+0, 2));
}

}  // namespace
