#include "numeric/Natural.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using Modulo::Wide;

// A number of many limbs from 32-bit factors.
Natural ProductOf(const std::vector<std::uint32_t>& factors) {
  Natural v(1);
  for (std::uint32_t f : factors) v.MulAdd(f, 0);
  return v;
}

TEST(NaturalTest, TheDivisorOfTwoLongProductsIsTheirSharedFactors) {
  std::mt19937 random(5);
  std::vector<std::uint32_t> a, b;
  for (int i = 0; i < 15; ++i) a.push_back(random() | 1), b.push_back(random() | 1);
  a.push_back(2147483647), b.push_back(2147483647);  // a shared prime
  a.push_back(1u << 5), b.push_back(1u << 3);        // and 2^3
  Natural g = Gcd(ProductOf(a), ProductOf(b));
  std::optional<Wide> narrow = g.Narrow();
  ASSERT_TRUE(narrow);
  // The random odd factors may share a small one by chance: divide it out.
  EXPECT_EQ(*narrow % (Wide{2147483647} * 8), 0u);
  EXPECT_EQ(Gcd(Natural(), ProductOf(a)), ProductOf(a));
  EXPECT_EQ(Gcd(ProductOf(a), ProductOf(a)), ProductOf(a));
  EXPECT_FALSE(ProductOf(a).Narrow()) << "beyond 128 bits";
  Natural d = ProductOf(a);
  d -= ProductOf(a);
  EXPECT_TRUE(d.IsZero());
  EXPECT_LT(ProductOf({3, 5}), ProductOf({16}));
  EXPECT_GT(ProductOf({1u << 31, 2}), ProductOf({0xFFFFFFFF}));
}

// A number goes to its residues and back, and a determinant of known
// value and sign is sized right.
TEST(NaturalTest, ResiduesAndDeterminants) {
  const std::array<std::uint32_t, 3> primes{2147483647, 2147483629, 2147483587};
  const Wide v = Wide{123456789012345} * 98765432109ull;
  std::array<std::uint32_t, 3> residues{};
  for (std::size_t i = 0; i < 3; ++i) residues[i] = static_cast<std::uint32_t>(v % primes[i]);
  EXPECT_EQ(Natural::OfResidues(residues, primes).Narrow(), v);
  // | 3 -5 | = 3 * 4 - (-5) * 7 = 47; negated rows: -47, of size 47.
  // | 7  4 |
  const std::array<Signed, 4> square{Signed{false, 3}, Signed{true, 5}, Signed{false, 7},
                                     Signed{false, 4}};
  EXPECT_EQ(DeterminantSize(square, 2).Narrow(), Wide{47});
  const std::array<Signed, 4> swapped{square[2], square[3], square[0], square[1]};
  EXPECT_EQ(DeterminantSize(swapped, 2).Narrow(), Wide{47});
  // A square of full-width words: (2^64 - 1)^2 - 1 = 2^128 - 2^65.
  const std::uint64_t top = ~std::uint64_t{0};
  const std::array<Signed, 4> wide{Signed{false, top}, Signed{false, 1}, Signed{false, 1},
                                   Signed{false, top}};
  EXPECT_EQ(DeterminantSize(wide, 2).Narrow(), Wide{top} * top - 1);
  // Nine rows of full-width words: the product of the diagonal where it
  // is all there is, 0 where two rows are alike.
  std::mt19937_64 random(8);
  std::array<Signed, 81> nine{};
  for (std::size_t i = 0; i < 81; ++i) nine[i] = Signed{random() % 2 == 0, random()};
  EXPECT_FALSE(DeterminantSize(nine, 9).IsZero());
  EXPECT_FALSE(DeterminantSize(nine, 9).Narrow()) << "some 570 bits";
  for (std::size_t l = 0; l < 9; ++l) nine[9 + l] = nine[l];
  EXPECT_TRUE(DeterminantSize(nine, 9).IsZero());
  std::array<Signed, 9> diagonal{};
  for (std::size_t i = 0; i < 3; ++i) diagonal[4 * i] = Signed{i == 1, 1000003 + i};
  EXPECT_EQ(DeterminantSize(diagonal, 3).Narrow(), Wide{1000003} * 1000004 * 1000005);
}

}  // namespace
