/*
 * Checks modular arithmetic two ways: divisibility against the built-in remainder on random and
 * near-multiple values, at 128 and 64 bits, and inverses, gcds and primality against fixed
 * answers.
 */
#include "numeric/Modulo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace {

using Modulo::Wide;

// The divisibility test against the remainder, for moduli odd, even and
// powers of two, at multiples, their neighbours and random numbers.
TEST(ModuloTest, TheDivisorTellsMultiplesAsTheRemainderDoes) {
  // The fixed seed gives the same values on every run, so a failure can be repeated.
  std::mt19937_64 random(7);
  for (Wide m : {Wide{2}, Wide{3}, Wide{12}, Wide{2147483647}, Wide{1} << 31, Wide{1000000000},
                 Wide{27817185604309}, Wide{1} << 64, (Wide{1} << 64) - 1, Wide{1} << 40}) {
    const Modulo::Divisor<Wide> d(m);
    for (int i = 0; i < 2000; ++i) {
      // Dividing a random 128-bit number by m first keeps q * m within 128 bits.
      const Wide q = (Wide{random()} << 64 | random()) / m;
      for (Wide v : {q * m, q * m + 1, q * m - 1, Wide{random()} << 64 | random()}) {
        EXPECT_EQ(d.Divides(v), v % m == 0) << static_cast<std::uint64_t>(m);
      }
    }
    if (m <= Wide{1} << 32) {
      const Modulo::Divisor<std::uint64_t> narrow(static_cast<std::uint64_t>(m));
      for (int i = 0; i < 2000; ++i) {
        std::uint64_t v = random();
        EXPECT_EQ(narrow.Divides(v), v % m == 0);
        // Rounds v down to a multiple, which cannot exceed v: 17 with modulus 12 gives 12.
        EXPECT_TRUE(narrow.Divides(v / m * static_cast<std::uint64_t>(m)));
      }
    }
  }
}

TEST(ModuloTest, InversesGcdsAndPrimes) {
  EXPECT_EQ(Modulo::Inverse(16807, 2147483647), 1407677000u);
  // The inverse is 12297829382473034411; three times it is 2^65 + 1, whose low 64 bits are 1.
  EXPECT_EQ(*Modulo::Inverse(3, Wide{1} << 64) * 3, 1u);  // modulo 2^64 by the wrap
  // 6 and 9 share the factor 3, so no multiple of 6 leaves 1.
  EXPECT_EQ(Modulo::Inverse(6, 9), std::nullopt);
  EXPECT_EQ(Modulo::Gcd(Wide{48}, Wide{180}), 12u);
  EXPECT_EQ(Modulo::Gcd(Wide{0}, Wide{5}), 5u);
  for (std::uint64_t p : {2ull, 3ull, 2147483647ull, 2147483399ull, 18446744073709551557ull,
                          4294967291ull, 9223372036854775783ull}) {
    EXPECT_TRUE(Modulo::IsPrime(p)) << p;
  }
  // Carmichael numbers, a strong pseudoprime to the first bases, squares.
  for (std::uint64_t c : {0ull, 1ull, 561ull, 3215031751ull, 3825123056546413051ull, 4294967297ull,
                          2147483647ull * 2147483647ull, 1000000000ull}) {
    // 561 is 3 * 11 * 17, and 4294967297 is 641 * 6700417.
    EXPECT_FALSE(Modulo::IsPrime(c)) << c;
  }
}

}  // namespace
