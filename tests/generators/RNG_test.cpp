#include "generators/RNG.h"

#include <gtest/gtest.h>

#include <vector>

#include "generators/Seed.h"

namespace {

std::vector<unsigned> Draw(int n, std::uint16_t rng) {
  std::vector<unsigned> v;
  for (int k = 0; k < n; ++k) v.push_back(RNG::Card(rng));
  return v;
}

TEST(Seed, TableFromTheSeeds) {
  std::uint16_t d[Seed::kLength];
  Seed::Fill(d, 12345);
  EXPECT_EQ(std::vector<unsigned>(d, d + 8),
            (std::vector<unsigned>{56475, 48913, 4638, 37332, 9497, 27893, 17241, 21667}));
  EXPECT_EQ(d[23], 5657);
  EXPECT_EQ(d[54], 3026);
  Seed::Fill(d, 0);
  EXPECT_EQ(std::vector<unsigned>(d, d + 5), (std::vector<unsigned>{0, 28495, 18962, 4248, 56727}));
}

TEST(RNG, SequenceAfterSeed12345) {
  RNG::SetSeed(12345);
  EXPECT_EQ(Draw(10, 0), (std::vector<unsigned>{8683, 32068, 5458, 49645, 30223, 22801, 60485, 9101,
                                                14255, 29590}));
  for (int k = 11; k < 33554432; ++k) RNG::Card(0);
  EXPECT_EQ(RNG::Card(0), 16051u) << "draw number 33554432";
  EXPECT_EQ(Draw(10, 0), (std::vector<unsigned>{48423, 21051, 36145, 7650, 1246, 34851, 45444,
                                                38634, 49691, 55970}));
}

TEST(RNG, ReducedRangesAdvanceTheSameSequence) {
  RNG::SetSeed(12345);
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
