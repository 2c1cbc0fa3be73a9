#include "check/ChiSquare.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "text/Line.h"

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

struct Reference {
  std::uint32_t k;
  double x, q;
};

// Q(k/2, x/2) to 17 digits, worked out in 40-digit arithmetic, around
// x/2 = k/2 + 1, where the series gives way to the continued fraction:
// either one used on the wrong side of that point loses digits.
constexpr Reference kReferences[] = {
    {1, 0.5, 0.47950012218695346},       {1, 2.999, 0.083315927242249814},
    {1, 3.0, 0.083264516663550402},      {1, 3.001, 0.083213140347148405},
    {2, 2.0, 0.36787944117144232},       {2, 3.999, 0.13540296779796123},
    {2, 4.0, 0.13533528323661269},       {5, 5.0, 0.41588018699550792},
    {5, 6.999, 0.22071468982953006},     {5, 7.0, 0.22064030793671079},
    {17, 17.0, 0.45436611379063638},     {17, 18.0, 0.38884087856766484},
    {17, 18.999, 0.32858956646591975},   {17, 19.0, 0.32853216430442905},
    {17, 19.001, 0.32847476818495311},   {17, 20.0, 0.27422926710794682},
    {60, 60.0, 0.47571698610631993},     {60, 61.999, 0.40468675691500729},
    {60, 62.001, 0.40461760226916847},   {255, 255.0, 0.48822252177040634},
    {255, 256.999, 0.45311552661885704}, {255, 257.0, 0.45309807821880466},
    {508, 508.0, 0.49165586411183359},   {508, 509.999, 0.46671010855808734},
    {508, 510.0, 0.46669767021758996},   {508, 510.001, 0.4666852319258703},
};

// Below the smallest double the logarithm still holds: the closed form in
// long double reaches far lower.
TEST(ChiSquare, ItsLogarithmHoldsWhereTheProbabilityUnderflows) {
  for (std::uint32_t k : {1u, 2u, 17u, 100u, 508u}) {
    for (double x : {0.5, k + 0.0, 3.0 * k, 1000.0, 2000.0, 5000.0}) {
      long double expected = std::log10(ClosedForm(x, k));
      double log = ChiSquare::UpperTailLog10(x, k);
      EXPECT_NEAR(log, static_cast<double>(expected), 1e-9 * (1 + std::fabs(expected)))
          << "k " << k << " x " << x;
    }
  }
  EXPECT_EQ(ChiSquare::UpperTail(5000, 2), 0.0);
  EXPECT_NEAR(ChiSquare::UpperTailLog10(5000, 2), -2500 / std::log(10.0), 1e-9);
}

TEST(ChiSquare, AgreesWithReferenceValuesWhereTheTwoExpansionsMeet) {
  for (const Reference& r : kReferences) {
    EXPECT_NEAR(ChiSquare::UpperTail(r.x, r.k), r.q, 1e-13) << "k " << r.k << " x " << r.x;
  }
}

struct Printed {
  std::uint32_t k;
  double x;
  const char* p;
};

// Statistics whose p-value lies within 1e-13 of a point where the sixth
// decimal turns, between x/2 = k/2 and k/2 + 1: the line prints the true
// value's digits, which an expansion used on the wrong side of its meeting
// point misses.
constexpr Printed kOnTheEdge[] = {
    {209, 209.34035, "0.480361"}, {334, 334.148, "0.487427"},   {354, 354.0505, "0.489247"},
    {409, 410.25133, "0.473286"}, {483, 483.51483, "0.484841"},
};

TEST(ChiSquare, PrintsTheTrueSixthDecimalWhereTheExpansionsMeet) {
  for (const Printed& c : kOnTheEdge) {
    EXPECT_EQ(Line<16>().Fixed(ChiSquare::UpperTail(c.x, c.k), 6).View(), c.p) << c.k;
  }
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
