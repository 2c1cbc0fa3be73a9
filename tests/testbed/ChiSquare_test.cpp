#include "testbed/ChiSquare.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace {

struct Critical {
  std::uint32_t k;
  double x05;  // exceeded with probability 0.05
  double x01;  // exceeded with probability 0.01
};

// The upper critical values of the chi-square distribution as tables of it
// print them, to six decimals.
constexpr Critical kTable[] = {
    {1, 3.841459, 6.634897},    {2, 5.991465, 9.210340},       {5, 11.070498, 15.086272},
    {10, 18.307038, 23.209251}, {17, 27.587112, 33.408664},    {20, 31.410433, 37.566235},
    {30, 43.772972, 50.892181}, {100, 124.342113, 135.806723},
};

TEST(ChiSquare, MeetsTheTablesCriticalValues) {
  for (const Critical& c : kTable) {
    EXPECT_NEAR(ChiSquare::UpperTail(c.x05, c.k), 0.05, 0.05 * 1e-6) << c.k;
    EXPECT_NEAR(ChiSquare::UpperTail(c.x01, c.k), 0.01, 0.01 * 1e-6) << c.k;
  }
}

// The upper tail in closed form, summed in long double: for an even k it is
// e^-y (1 + y + y^2/2! + ... + y^(k/2-1)/(k/2-1)!) with y = x/2; for an odd k
// erfc(sqrt(y)) plus the terms y^a e^-y / Gamma(a+1) for a = 1/2, 3/2, ...
// below k/2.
long double ClosedForm(double x, std::uint32_t k) {
  long double y = x / 2.0L;
  long double sum = k % 2 == 0 ? 0.0L : std::erfc(std::sqrt(y));
  for (long double a = k % 2 == 0 ? 0.0L : 0.5L; a < k / 2.0L; a += 1) {
    sum += std::exp(a * std::log(y) - y - std::lgamma(a + 1));
  }
  return sum;
}

TEST(ChiSquare, AgreesWithTheClosedFormToSixDigitsOverTheProgramsRange) {
  for (std::uint32_t k = 1; k <= 508; k += k < 40 ? 1 : 13) {
    for (double x : {1e-6, 0.5, 1.0, k / 2.0, k - 1.0, k + 0.0, k + 1.0, k + 2.0, 1.5 * k,
                     k + 10 * std::sqrt(2.0 * k), 3.0 * k, 1000.0, 1e4, 1e5, 1e7}) {
      long double expected = ClosedForm(x, k);
      double p = ChiSquare::UpperTail(x, k);
      if (expected < 1e-300L) {
        EXPECT_LT(p, 1e-290) << "k " << k << " x " << x;
      } else {
        EXPECT_NEAR(p, static_cast<double>(expected), static_cast<double>(expected) * 1e-6)
            << "k " << k << " x " << x;
      }
    }
  }
  EXPECT_EQ(ChiSquare::UpperTail(1e7, 508), 0.0);
}

// The default run's statistic, 13.853 as printed, to seven decimals.
TEST(ChiSquare, GivesTheDefaultRunsFigure) {
  EXPECT_NEAR(ChiSquare::UpperTail(13.8528858, 17), 0.677487, 1e-6);
}

TEST(ChiSquare, NoDeviationIsCertainAndZeroDegreesOfFreedomWeighOnlyZero) {
  EXPECT_EQ(ChiSquare::UpperTail(0.0, 17), 1.0);
  EXPECT_EQ(ChiSquare::UpperTail(0.0, 508), 1.0);
  EXPECT_EQ(ChiSquare::UpperTail(0.0, 0), 1.0);
  EXPECT_EQ(ChiSquare::UpperTail(1e-9, 0), 0.0);
}

}  // namespace
