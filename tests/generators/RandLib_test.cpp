/*
 * Compares RandLib's draws with RNG's and with fixed numbers, first through the global calls, then
 * through blocks and jumps on local TState values. The global cases call Init before drawing, in a
 * child process, and leave their findings as text in Fake::Out for the parent to compare. The
 * block cases measure Draws and Skip against single Draw calls.
 */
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
class RandLibTest : public Child::InTempDir {};

std::vector<unsigned> LazySequence(int n) {
  RNG::SetSeed(12345);
  std::vector<unsigned> v;
  for (int k = 0; k < n; ++k) v.push_back(RNG::Card(0));
  return v;
}

TEST_F(RandLibTest, FirstUseSeedsAndMatchesTheGeneratorDrawForDraw) {
  Child::Outcome r = Child::Run(
      [] {
        ::RandLib::Init();
        // Only RNG is given a seed; RandLib seeds itself at its first RANDOM, and equal draws show
        // that it starts as if from 12345.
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

TEST_F(RandLibTest, ExplicitSeedStepsFirst) {
  Child::Outcome r = Child::Run(
      [] {
        std::vector<unsigned> lazy = LazySequence(25);
        ::RandLib::Init();
        ::RandLib::SEED(12345);
        std::string verdict;
        // Draw k after an explicit seed equals deferred draw k + 1 for k from 0 to 22. The next
        // one reads the entry that the deferred first draw overwrote, so 46723 stands against
        // 52380.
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

TEST_F(RandLibTest, RangeOneGivesZeroAndAdvances) {
  Child::Outcome r = Child::Run(
      [] {
        ::RandLib::Init();
        std::string s;
        // Range 1 can only give 0 yet uses up a draw, so range 0 shows the third raw value, 5458,
        // and range 10 takes the fourth, 49645, modulo 10 to 5.
        for (std::uint16_t range : {1, 1, 0, 10})
          s += std::to_string(::RandLib::RANDOM(range)) + " ";
        Fake::Out() = s;
      },
      dir);
  EXPECT_EQ(r.out, "0 0 5458 5 ") << "draws 3 and 4 of the sequence";
}

}  // namespace

namespace {

TEST(RandLibBlocks, DrawsAndSkipFollowTheLiteralDrawFromAnyState) {
  ::RandLib::TState unseeded{};
  ::RandLib::TState seeded{};
  ::RandLib::Draw(seeded);
  for (int k = 0; k < 77; ++k) ::RandLib::Draw(seeded);
  for (const ::RandLib::TState& start : {unseeded, seeded}) {
    for (std::size_t n : {0, 1, 2, 54, 55, 56, 4096, 5000}) {
      ::RandLib::TState literal = start, block = start;
      std::vector<std::uint16_t> expected(n), got(n);
      for (std::uint16_t& v : expected) v = ::RandLib::Draw(literal);
      ::RandLib::Draws(block, got.data(), n);
      EXPECT_EQ(got, expected) << n;
      EXPECT_TRUE(block == literal) << n;
      ::RandLib::TState jumped = start;
      ::RandLib::Skip(jumped, n);
      // A jump of 0 need not leave an equal state, only one whose next draw is the same.
      EXPECT_TRUE(n == 0 || jumped == literal) << n;
      EXPECT_EQ(::RandLib::Draw(jumped), ::RandLib::Draw(literal)) << "the draw after " << n;
    }
  }
}

TEST(RandLibBlocks, KeepsItsOwnSeedingThatGivesThePublishedSequence) {
  ::RandLib::TState s{};
  std::vector<unsigned> first;
  for (int k = 0; k < 5; ++k) first.push_back(::RandLib::Draw(s));
  EXPECT_EQ(first, (std::vector<unsigned>{8683, 32068, 5458, 49645, 30223}));
  ::RandLib::TState t{};
  ::RandLib::Skip(t, 33554432 - 1);
  EXPECT_EQ(::RandLib::Draw(t), 16051u) << "draw number 33554432";
}

}  // namespace
