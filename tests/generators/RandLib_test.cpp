#include "generators/RandLib.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "generators/RNG.h"
#include "platform/FakePlatform.h"
#include "support/Child.h"

namespace {

// The reference keeps its unseeded state only until its first use, so each
// case runs in a process of its own.
class RandLib : public Child::InTempDir {};

std::vector<unsigned> LazySequence(int n) {
  RNG::SetSeed(12345);
  std::vector<unsigned> v;
  for (int k = 0; k < n; ++k) v.push_back(RNG::Card(0));
  return v;
}

TEST_F(RandLib, FirstUseSeedsAndMatchesTheGeneratorDrawForDraw) {
  Child::Outcome r = Child::Run(
      [] {
        ::RandLib::Init();
        RNG::SetSeed(12345);
        std::string first;
        unsigned mismatches = 0;
        for (int i = 1; i <= 33554432; ++i) {
          unsigned a = ::RandLib::RANDOM(0);
          if (a != RNG::Card(0)) ++mismatches;
          if (i <= 5) first += std::to_string(a) + " ";
        }
        Fake::Out() = first + "mismatches " + std::to_string(mismatches);
      },
      dir);
  EXPECT_EQ(r.out, "8683 32068 5458 49645 30223 mismatches 0");
  EXPECT_EQ(r.status, 0);
}

TEST_F(RandLib, ExplicitSeedStepsFirst) {
  Child::Outcome r = Child::Run(
      [] {
        std::vector<unsigned> lazy = LazySequence(25);
        ::RandLib::Init();
        ::RandLib::SEED(12345);
        std::string verdict;
        for (int k = 0; k < 23; ++k) {
          if (::RandLib::RANDOM(0) != lazy[k + 1])
            verdict += "differs at " + std::to_string(k) + " ";
        }
        verdict += std::to_string(::RandLib::RANDOM(0)) + " " + std::to_string(lazy[24]);
        Fake::Out() = verdict;
      },
      dir);
  EXPECT_EQ(r.out, "46723 52380");
}

TEST_F(RandLib, RangeOneGivesZeroAndAdvances) {
  Child::Outcome r = Child::Run(
      [] {
        ::RandLib::Init();
        std::string s;
        for (std::uint16_t range : {1, 1, 0, 10})
          s += std::to_string(::RandLib::RANDOM(range)) + " ";
        Fake::Out() = s;
      },
      dir);
  EXPECT_EQ(r.out, "0 0 5458 5 ") << "draws 3 and 4 of the sequence";
}

}  // namespace
