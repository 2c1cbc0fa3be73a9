#include "generators/Reference.h"

#include <gtest/gtest.h>

#include <vector>

#include "generators/LaggedFibonacci.h"
#include "support/Widths.h"

namespace {

std::vector<unsigned> Draw(Reference::State& s, int n) {
  std::vector<unsigned> v;
  for (int k = 0; k < n; ++k) v.push_back(Reference::Draw(s));
  return v;
}

TEST(ReferenceTest, FirstUseSeedsAndMatchesTheGeneratorDrawForDraw) {
  Reference::State reference = Reference::Unseeded();
  LaggedFibonacci::State tested = LaggedFibonacci::Seeded(12345);
  EXPECT_EQ(Draw(reference, 5), (std::vector<unsigned>{8683, 32068, 5458, 49645, 30223}));
  for (int k = 0; k < 5; ++k) LaggedFibonacci::Draw(tested);
  unsigned mismatches = 0;
  for (int i = 6; i <= 33554432; ++i) {
    if (Reference::Draw(reference) != LaggedFibonacci::Draw(tested)) ++mismatches;
  }
  EXPECT_EQ(mismatches, 0u);
}

// An explicit seed steps its pointers before its first draw, as every draw
// does, where the deferred seeding draws at once: its draws are those of
// the deferred seeding one place on, until one reads the entry that the
// deferred first draw wrote.
TEST(ReferenceTest, AnExplicitSeedStepsFirst) {
  Reference::State lazy = Reference::Unseeded();
  std::vector<unsigned> sequence = Draw(lazy, 25);
  Reference::State seeded = Reference::Seeded(12345);
  std::vector<unsigned> drawn = Draw(seeded, 24);
  EXPECT_EQ(std::vector<unsigned>(drawn.begin(), drawn.begin() + 23),
            std::vector<unsigned>(sequence.begin() + 1, sequence.begin() + 24));
  EXPECT_EQ(drawn[23], 46723u);
  EXPECT_EQ(sequence[24], 52380u);
}

// From every place in the history's round, over lengths that end before,
// at and after whole sweeps of it, on every path.
TEST(ReferenceBlocks, DrawsAndSkipFollowTheLiteralDrawFromAnyState) {
  std::vector<Reference::State> starts{Reference::Unseeded(), Reference::Seeded(7)};
  Reference::State drawn = Reference::Unseeded();
  for (int k = 0; k < 55 + 78; ++k) {
    Reference::Draw(drawn);
    if (k >= 78) starts.push_back(drawn);
  }
  Widths::Each([&] {
    for (const Reference::State& start : starts) {
      for (std::size_t n : {0, 1, 2, 54, 55, 56, 110, 111, 112, 164, 165, 166, 4096, 5000}) {
        Reference::State literal = start, block = start;
        std::vector<std::uint16_t> expected(n), got(n + 1, 7);
        for (std::uint16_t& v : expected) v = Reference::Draw(literal);
        Reference::Draws(block, got.data(), n);
        ASSERT_EQ(std::vector<std::uint16_t>(got.begin(), got.begin() + n), expected) << n;
        EXPECT_EQ(got[n], 7) << "nothing written past " << n;
        EXPECT_TRUE(block == literal) << n;
        Reference::State jumped = start;
        Reference::Skip(jumped, n);
        EXPECT_TRUE(n == 0 || jumped == literal) << n;
        EXPECT_EQ(Reference::Draw(jumped), Reference::Draw(literal)) << "the draw after " << n;
      }
    }
  });
}

// Draws in blocks take the sweeps where a vector path is in use, all but
// the literal draws before the first sweep and after the last.
TEST(ReferenceBlocks, DrawsTakeThePathInUse) {
  Widths::Each([] {
    constexpr std::size_t kN = 10000;
    Reference::State s = Reference::Seeded(12345);
    std::vector<std::uint16_t> x(kN);
    auto drawn =
        Widths::Handled(Vector::Kernel::Reference, [&] { Reference::Draws(s, x.data(), kN); });
    EXPECT_GE(drawn[Widths::Fastest(Vector::Width::Sse2)], kN - 2 * 55);
  });
}

TEST(ReferenceBlocks, AJumpFromTheUnseededStateReachesTheSelfTestsLastDraw) {
  Reference::State t = Reference::Unseeded();
  Reference::Skip(t, 33554432 - 1);
  EXPECT_EQ(Reference::Draw(t), 16051u) << "draw number 33554432";
}

}  // namespace
