#include "generators/LaggedFibonacci.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <span>
#include <vector>

#include "support/Widths.h"

namespace {

namespace LF = LaggedFibonacci;

std::vector<unsigned> Draw(LF::State& s, int n) {
  std::vector<unsigned> v;
  for (int k = 0; k < n; ++k) v.push_back(LF::Draw(s));
  return v;
}

TEST(LaggedFibonacciTest, SeedingFillsTheRingByTheRule) {
  LF::State s = LF::Seeded(12345);
  EXPECT_EQ(std::vector<unsigned>(s.history, s.history + 8),
            (std::vector<unsigned>{56475, 48913, 4638, 37332, 9497, 27893, 17241, 21667}));
  EXPECT_EQ(s.history[23], 5657);
  EXPECT_EQ(s.history[54], 3026);
  EXPECT_EQ(s.next, 54u);
  EXPECT_EQ(s.added, 23u);
  s = LF::Seeded(0);
  EXPECT_EQ(std::vector<unsigned>(s.history, s.history + 5),
            (std::vector<unsigned>{0, 28495, 18962, 4248, 56727}));
}

TEST(LaggedFibonacciTest, SequenceAfterSeed12345) {
  LF::State s = LF::Seeded(12345);
  EXPECT_EQ(Draw(s, 10), (std::vector<unsigned>{8683, 32068, 5458, 49645, 30223, 22801, 60485, 9101,
                                                14255, 29590}));
  for (int k = 11; k < 33554432; ++k) LF::Draw(s);
  EXPECT_EQ(LF::Draw(s), 16051u) << "draw number 33554432";
  EXPECT_EQ(Draw(s, 10), (std::vector<unsigned>{48423, 21051, 36145, 7650, 1246, 34851, 45444,
                                                38634, 49691, 55970}));
}

TEST(LaggedFibonacciTest, SequenceAfterSeed0) {
  LF::State s = LF::Seeded(0);
  EXPECT_EQ(Draw(s, 5), (std::vector<unsigned>{25678, 38029, 2643, 18483, 15101}));
}

// A few states: seeded, and advanced by odd numbers of draws so that the
// indices stand anywhere in the table.
std::vector<LF::State> StartStates() {
  std::vector<LF::State> states;
  for (std::uint16_t seed : {12345, 0, 65535}) {
    LF::State s = LF::Seeded(seed);
    for (int advance : {0, 1, 30, 54, 97}) {
      LF::State t = s;
      for (int k = 0; k < advance; ++k) LF::Draw(t);
      states.push_back(t);
    }
  }
  return states;
}

std::vector<std::size_t> Lengths() {
  std::vector<std::size_t> lengths;
  for (std::size_t n = 0; n <= 130; ++n) lengths.push_back(n);
  for (std::size_t n : {4095, 4096, 4097, 10000}) lengths.push_back(n);
  return lengths;
}

// On every path, against the literal draws, with guard words after.
TEST(LaggedFibonacciBlocks, FillGivesTheDrawsAndTheirEndStateForAnyLength) {
  Widths::Each([] {
    for (const LF::State& start : StartStates()) {
      for (std::size_t n : Lengths()) {
        LF::State literal = start, scalar = start, vector = start;
        std::vector<std::uint16_t> expected(n), a(n + 1, 7), b(n + 1, 7);
        for (std::uint16_t& v : expected) v = LF::Draw(literal);
        LF::DrawsScalar(scalar, a.data(), n);
        LF::Draws(vector, b.data(), n);
        ASSERT_EQ(std::vector<std::uint16_t>(a.begin(), a.begin() + n), expected) << n;
        ASSERT_EQ(std::vector<std::uint16_t>(b.begin(), b.begin() + n), expected) << n;
        EXPECT_EQ(a[n], 7) << "nothing written past " << n;
        EXPECT_EQ(b[n], 7) << "nothing written past " << n;
        EXPECT_TRUE(scalar == literal) << n;
        EXPECT_TRUE(vector == literal) << n;
      }
    }
  });
}

// A word that differs anywhere, in a vector or in the rest after the
// vectors, by one bit, is found; the state advances as a fill's would.
TEST(LaggedFibonacciBlocks, MatchesFindsAnyWordThatDiffers) {
  Widths::Each([] {
    for (const LF::State& start : StartStates()) {
      for (std::size_t n : Lengths()) {
        LF::State literal = start;
        std::vector<std::uint16_t> words(n);
        for (std::uint16_t& v : words) v = LF::Draw(literal);
        LF::State same = start;
        ASSERT_TRUE(LF::Matches(same, words.data(), n)) << n;
        EXPECT_TRUE(same == literal) << n;
        for (std::size_t k : {std::size_t{0}, n / 2, n - 1}) {
          if (k >= n) continue;
          for (std::uint16_t bit : {std::uint16_t{1}, std::uint16_t{0x8000}}) {
            std::vector<std::uint16_t> changed = words;
            changed[k] ^= bit;
            LF::State other = start;
            EXPECT_FALSE(LF::Matches(other, changed.data(), n)) << n << " at " << k;
            EXPECT_TRUE(other == literal) << n;
          }
        }
      }
    }
  });
}

// The draws, in blocks of any size, follow the rule from the state's
// window on; a word changed anywhere is the first to break it, and the rule
// gives the draw there.
// Every lane of the first vector blocks after the window (words 55 on),
// each byte of a word, up to the last word of a block that ends the
// input: a lane or a byte that a path leaves unchecked would pass a
// changed word as equal.
TEST(LaggedFibonacciRule, EveryLaneAndByteOfABlockIsChecked) {
  Widths::Each([] {
    const LF::State start = LF::Seeded(LF::kRunSeed);
    LF::State literal = start;
    std::vector<std::uint16_t> draws(55 + 96);
    for (std::uint16_t& v : draws) v = LF::Draw(literal);
    for (std::size_t n : {std::size_t{87}, std::size_t{119}, draws.size()}) {
      for (std::size_t k = 55; k < n; ++k) {
        for (std::uint16_t mask : {0x0001, 0x0100, 0x8000}) {
          std::vector<std::uint16_t> words(draws.begin(), draws.begin() + n);
          words[k] ^= mask;
          Rules::Check<std::uint16_t> rule(LF::kRule, LF::WindowOf(start));
          std::optional<Rules::Break> off = rule.Next(words);
          ASSERT_TRUE(off.has_value()) << n << " " << k << " " << mask;
          EXPECT_EQ(off->at, k) << n << " " << mask;
          EXPECT_EQ(off->expected, draws[k]);
        }
      }
    }
  });
}

// A path that falls to a narrower one gives the same values, only slower:
// the values a fill, a comparison and a rule check handle are held to the
// path in use, all but the edges of the block.
TEST(LaggedFibonacciPaths, EachTakesThePathInUse) {
  Widths::Each([] {
    constexpr std::size_t kN = 10000;
    LF::State g = LF::Seeded(LF::kRunSeed);
    std::vector<std::uint16_t> x(kN);
    // The generator has SSE2 and AVX-512 kernels, none of AVX2.
    const std::size_t generating = Vector::InUse() == Vector::Width::Avx512
                                       ? Widths::Fastest(Vector::Width::Avx512)
                                       : Widths::Fastest(Vector::Width::Sse2);
    auto filled = Widths::Handled(Vector::Kernel::Generator, [&] { LF::Draws(g, x.data(), kN); });
    EXPECT_GE(filled[generating], kN - 24);
    LF::State h = LF::Seeded(LF::kRunSeed);
    auto compared =
        Widths::Handled(Vector::Kernel::Generator, [&] { LF::Matches(h, x.data(), kN); });
    EXPECT_GE(compared[generating], kN - 24);
    Rules::Check<std::uint16_t> rule(LF::kRule, LF::WindowOf(LF::Seeded(LF::kRunSeed)));
    auto checked = Widths::Handled(Vector::Kernel::RuleCheck, [&] { rule.Next(x); });
    EXPECT_GE(checked[Widths::Fastest(Vector::Width::Avx512)], kN - 55 - 31);
  });
}

TEST(LaggedFibonacciRule, TheFirstWordThatIsNoDrawBreaksTheRule) {
  Widths::Each([] {
    for (const LF::State& start : StartStates()) {
      LF::State literal = start;
      std::vector<std::uint16_t> draws(3000);
      for (std::uint16_t& v : draws) v = LF::Draw(literal);
      for (std::size_t block : {1, 7, 54, 55, 56, 3000}) {
        for (std::size_t k : {0, 23, 24, 54, 55, 56, 100, 2999}) {
          std::vector<std::uint16_t> words = draws;
          words[k] ^= 0x8001;
          Rules::Check<std::uint16_t> rule(LF::kRule, LF::WindowOf(start));
          std::optional<Rules::Break> off;
          for (std::size_t from = 0; from < words.size() && !off; from += block) {
            std::size_t n = std::min(block, words.size() - from);
            off = rule.Next(std::span<const std::uint16_t>(words.data() + from, n));
          }
          ASSERT_TRUE(off.has_value()) << block << " " << k;
          EXPECT_EQ(off->at, k) << block;
          EXPECT_EQ(off->expected, draws[k]) << block << " " << k;
        }
        Rules::Check<std::uint16_t> rule(LF::kRule, LF::WindowOf(start));
        for (std::size_t from = 0; from < draws.size(); from += block) {
          std::size_t n = std::min(block, draws.size() - from);
          ASSERT_FALSE(rule.Next(std::span<const std::uint16_t>(draws.data() + from, n)))
              << block << " " << from;
        }
      }
    }
  });
}

TEST(LaggedFibonacciBlocks, SkipLeavesTheStateThatSingleDrawsLeave) {
  for (const LF::State& start : StartStates()) {
    LF::State literal = start;
    std::uint64_t done = 0;
    for (std::uint64_t k :
         {0ull, 1ull, 23ull, 24ull, 54ull, 55ull, 56ull, 1000ull, 65537ull, 1048576ull}) {
      for (; done < k; ++done) LF::Draw(literal);
      LF::State jumped = start;
      LF::Skip(jumped, k);
      EXPECT_TRUE(jumped == literal) << k;
    }
  }
}

TEST(LaggedFibonacciBlocks, SkipOfTheSelfTestLengthReachesTheFirstProbe) {
  LF::State s = LF::Seeded(12345);
  LF::Skip(s, 33554432);
  EXPECT_EQ(LF::Draw(s), 48423u);
  LF::Skip(s, 8);
  EXPECT_EQ(LF::Draw(s), 55970u);
}

}  // namespace
