/*
 * Holds the generator to fixed sequences, and its block fills and skips to the results of single
 * draws. Card draws from a shared state that SetSeed restarts, so each test that uses it seeds
 * first. State copies that state out, and Next, Fill, FillScalar and Skip then advance the copy
 * they are given, which lets several ways of drawing start from the same point and be compared by
 * their end states.
 */
#include "generators/RNG.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<unsigned> Draw(int n, std::uint16_t rng) {
  std::vector<unsigned> v;
  for (int k = 0; k < n; ++k) v.push_back(RNG::Card(rng));
  return v;
}

TEST(RNG, SeedingFillsTheTableByTheRule) {
  RNG::SetSeed(12345);
  RNG::TState s = RNG::State();
  EXPECT_EQ(std::vector<unsigned>(s.d, s.d + 8),
            (std::vector<unsigned>{56475, 48913, 4638, 37332, 9497, 27893, 17241, 21667}));
  // These are the entries at the starting indices j and i. Their sum, 5657 + 3026 = 8683, is the
  // first draw after this seed.
  EXPECT_EQ(s.d[23], 5657);
  EXPECT_EQ(s.d[54], 3026);
  EXPECT_EQ(s.i, 54u);
  EXPECT_EQ(s.j, 23u);
  RNG::SetSeed(0);
  s = RNG::State();
  EXPECT_EQ(std::vector<unsigned>(s.d, s.d + 5),
            (std::vector<unsigned>{0, 28495, 18962, 4248, 56727}));
}

TEST(RNG, SequenceAfterSeed12345) {
  RNG::SetSeed(12345);
  EXPECT_EQ(Draw(10, 0), (std::vector<unsigned>{8683, 32068, 5458, 49645, 30223, 22801, 60485, 9101,
                                                14255, 29590}));
  // Ten draws are done, and this loop makes 33554421 more, so the next one is number 33554432.
  for (int k = 11; k < 33554432; ++k) RNG::Card(0);
  EXPECT_EQ(RNG::Card(0), 16051u) << "draw number 33554432";
  EXPECT_EQ(Draw(10, 0), (std::vector<unsigned>{48423, 21051, 36145, 7650, 1246, 34851, 45444,
                                                38634, 49691, 55970}));
}

TEST(RNG, ReducedRangesAdvanceTheSameSequence) {
  RNG::SetSeed(12345);
  // Each value is the full draw modulo 10: 8683 gives 3 and 32068 gives 8.
  EXPECT_EQ(Draw(10, 10), (std::vector<unsigned>{3, 8, 8, 5, 3, 1, 5, 1, 5, 0}));
  RNG::SetSeed(12345);
  EXPECT_EQ(Draw(3, 1), (std::vector<unsigned>{0, 0, 0}));
  EXPECT_EQ(RNG::Card(0), 49645u) << "Card(1) still advances";
}

TEST(RNG, SequenceAfterSeed0) {
  RNG::SetSeed(0);
  EXPECT_EQ(Draw(5, 0), (std::vector<unsigned>{25678, 38029, 2643, 18483, 15101}));
}

}  // namespace

namespace {

// A few states: seeded, and advanced by odd numbers of draws so that the
// indices stand anywhere in the table.
std::vector<RNG::TState> StartStates() {
  std::vector<RNG::TState> states;
  for (std::uint16_t seed : {12345, 0, 65535}) {
    RNG::SetSeed(seed);
    RNG::TState s = RNG::State();
    for (int advance : {0, 1, 30, 54, 97}) {
      // Each advance starts from a fresh copy, so the counts run from the seeding and do not add
      // up.
      RNG::TState t = s;
      for (int k = 0; k < advance; ++k) RNG::Next(t);
      states.push_back(t);
    }
  }
  return states;
}

TEST(RNGBlocks, FillGivesTheDrawsAndTheirEndStateForAnyLength) {
  std::vector<std::size_t> lengths;
  for (std::size_t n = 0; n <= 130; ++n) lengths.push_back(n);
  for (std::size_t n : {4095, 4096, 4097, 10000}) lengths.push_back(n);
  for (const RNG::TState& start : StartStates()) {
    for (std::size_t n : lengths) {
      RNG::TState literal = start, scalar = start, vector = start;
      // The extra word at index n is a guard that must still hold 7 after the fill.
      std::vector<std::uint16_t> expected(n), a(n + 1, 7), b(n + 1, 7);
      for (std::uint16_t& v : expected) v = RNG::Next(literal);
      RNG::FillScalar(scalar, a.data(), n);
      RNG::Fill(vector, b.data(), n);
      ASSERT_EQ(std::vector<std::uint16_t>(a.begin(), a.begin() + n), expected) << n;
      ASSERT_EQ(std::vector<std::uint16_t>(b.begin(), b.begin() + n), expected) << n;
      EXPECT_EQ(a[n], 7) << "nothing written past " << n;
      EXPECT_EQ(b[n], 7) << "nothing written past " << n;
      // Equal words are not enough: a wrong table or index left behind would show only in later
      // draws.
      EXPECT_TRUE(scalar == literal) << n;
      EXPECT_TRUE(vector == literal) << n;
    }
  }
}

TEST(RNGBlocks, SkipLeavesTheStateThatSingleDrawsLeave) {
  for (const RNG::TState& start : StartStates()) {
    RNG::TState literal = start;
    // The reference carries on from one k to the next, so the list must ascend. After 1000,
    // reaching 65537 takes 64537 more draws.
    std::uint64_t done = 0;
    for (std::uint64_t k :
         {0ull, 1ull, 23ull, 24ull, 54ull, 55ull, 56ull, 1000ull, 65537ull, 1048576ull}) {
      for (; done < k; ++done) RNG::Next(literal);
      RNG::TState jumped = start;
      RNG::Skip(jumped, k);
      EXPECT_TRUE(jumped == literal) << k;
    }
  }
}

TEST(RNGBlocks, SkipOfTheSelfTestLengthReachesTheFirstProbe) {
  RNG::SetSeed(12345);
  RNG::TState s = RNG::State();
  RNG::Skip(s, 33554432);
  EXPECT_EQ(RNG::Next(s), 48423u);
  // One draw and eight skipped make nine, so the next is the tenth value after the long run, as in
  // the sequence test.
  RNG::Skip(s, 8);
  EXPECT_EQ(RNG::Next(s), 55970u);
}

}  // namespace
