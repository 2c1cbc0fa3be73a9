#include "numeric/Gf2.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace {

using Gf2::Polynomial;

// x^a + x^b + 1 for a > b.
Polynomial Trinomial(std::uint32_t a, std::uint32_t b) {
  Polynomial p(a / 64 + 1, 0);
  p[0] = 1;
  p[a / 64] |= std::uint64_t{1} << (a % 64);
  p[b / 64] |= std::uint64_t{1} << (b % 64);
  return p;
}

TEST(Gf2, ProductQuotientAndRemainderAgree) {
  std::mt19937_64 random(4);
  for (int round = 0; round < 50; ++round) {
    Polynomial a(3), b(2);
    for (std::uint64_t& w : a) w = random();
    for (std::uint64_t& w : b) w = random();
    b.back() |= 1;  // not zero
    const Polynomial q = Gf2::Quotient(a, b), r = Gf2::Remainder(a, b);
    EXPECT_LT(Gf2::DegreeOf(r), Gf2::DegreeOf(b));
    Polynomial back = Gf2::Product(q, b);
    back.resize(std::max(back.size(), r.size()), 0);
    for (std::size_t w = 0; w < r.size(); ++w) back[w] ^= r[w];
    back.resize(a.size(), 0);
    EXPECT_EQ(back, a);
  }
}

// r250's trinomial and another: coprime, so their lcm is their product, of
// the degrees' sum; a polynomial's lcm with itself or a divisor is itself.
TEST(Gf2, TheLcmOfTwoRegistersAndOfOne) {
  const Polynomial r250 = Trinomial(250, 103), other = Trinomial(127, 1);
  EXPECT_EQ(Gf2::DegreeOf(Gf2::Gcd(r250, other)), 0);
  const Polynomial both = Gf2::Lcm(r250, other);
  EXPECT_EQ(Gf2::DegreeOf(both), 377);
  EXPECT_EQ(Gf2::Lcm(both, r250), both);
  EXPECT_EQ(Gf2::Lcm(r250, r250), r250);
  EXPECT_EQ(Gf2::DegreeOf(Polynomial{}), -1);
  EXPECT_EQ(Gf2::Reversed(Trinomial(250, 103), 250), Trinomial(250, 147));
}

}  // namespace
