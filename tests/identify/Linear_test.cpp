#include "identify/Linear.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "support/Widths.h"

namespace {

// The algorithm one bit at a time, as the books give it, for the packed
// one to agree with.
Linear::Recurrence Plain(const std::vector<int>& s) {
  std::vector<int> c(s.size() + 1, 0), b(s.size() + 1, 0);
  c[0] = b[0] = 1;
  std::size_t l = 0, m = 1;
  for (std::size_t n = 0; n < s.size(); ++n) {
    int d = s[n];
    for (std::size_t i = 1; i <= l; ++i) d ^= c[i] & s[n - i];
    if (d == 0) {
      ++m;
      continue;
    }
    std::vector<int> t = c;
    for (std::size_t i = 0; i + m < c.size(); ++i) c[i + m] ^= b[i];
    if (2 * l <= n) {
      l = n + 1 - l;
      b = t;
      m = 1;
    } else {
      ++m;
    }
  }
  Linear::Recurrence r{l, Linear::Bits(l / 64 + 1, 0)};
  for (std::uint32_t i = 0; i <= l; ++i) r.polynomial[i / 64] |= std::uint64_t(c[i]) << (i % 64);
  return r;
}

Linear::Bits Packed(const std::vector<int>& s) {
  // Rounds up, so 65 bits take two words and bit 64 is the lowest of the second.
  Linear::Bits bits((s.size() + 63) / 64, 0);
  for (std::size_t k = 0; k < s.size(); ++k) bits[k / 64] |= std::uint64_t(s[k]) << (k % 64);
  return bits;
}

// Random bits, and bits of a short register broken now and then, whose
// order rises and falls across the words: order and polynomial alike, on
// every path, each vector path doing most of the work.
TEST(LinearTest, AgreesWithThePlainAlgorithmAtEveryLengthAroundAWord) {
  Widths::Each([] {
    std::mt19937 random(7);
    auto handled = Widths::Handled(Vector::Kernel::Linear, [&] {
      for (std::size_t n : {1, 2, 63, 64, 65, 127, 128, 129, 200, 1000, 3000}) {
        for (int round = 0; round < 6; ++round) {
          std::vector<int> s(n);
          for (std::size_t k = 0; k < n; ++k) {
            const bool registered = round % 2 == 1 && k >= 70 && random() % 400 != 0;
            s[k] = registered ? s[k - 31] ^ s[k - 70] : static_cast<int>(random() & 1);
          }
          const Linear::Recurrence packed = Linear::Shortest(Packed(s), n);
          const Linear::Recurrence plain = Plain(s);
          EXPECT_EQ(packed.order, plain.order) << n;
          EXPECT_EQ(packed.polynomial, plain.polynomial) << n;
        }
      }
    });
    // The kernels are AVX2's alone; on the SSE2 path the scalar loops do
    // it all.
    const std::uint64_t all = handled[0] + handled[1] + handled[2] + handled[3];
    if (Vector::InUse() >= Vector::Width::Avx2) {
      EXPECT_GT(handled[2], all / 2);
    } else {
      EXPECT_EQ(handled[0], all);
    }
  });
}

// The bits of the words each alone, and all of them at once on threads of
// their own, give the same recurrences.
TEST(LinearTest, EachBitOnItsThreadAsAlone) {
  std::mt19937_64 random(5);
  std::vector<std::uint64_t> words(3000);
  for (std::size_t k = 0; k < words.size(); ++k) {
    words[k] = k < 55 ? random() : words[k - 24] ^ words[k - 55];
    if (k >= 55) words[k] ^= random() & 0xFF00;  // bits 8 to 15 random
  }
  const std::vector<Linear::Recurrence> each = Linear::ShortestOfEach(words, 20, words.size());
  ASSERT_EQ(each.size(), 20u);
  for (std::uint32_t b = 0; b < 20; ++b) {
    const Linear::Recurrence alone = Linear::Shortest(Linear::BitOf(words, b, 3000), 3000);
    EXPECT_EQ(each[b].order, alone.order) << b;
    EXPECT_EQ(each[b].polynomial, alone.polynomial) << b;
    EXPECT_EQ(each[b].order == 55, b < 8 || b >= 16) << b;
  }
}

// A register of known taps gives its order and its polynomial; the
// all-zero sequence has order 0, and zeros ended by a one order n.
TEST(LinearTest, ARegisterGivesItsOrderAndTaps) {
  std::vector<int> s(2000);
  std::mt19937 random(3);
  for (std::size_t k = 0; k < 55; ++k) s[k] = static_cast<int>(random() & 1);
  for (std::size_t k = 55; k < s.size(); ++k) s[k] = s[k - 24] ^ s[k - 55];
  Linear::Recurrence r = Linear::Shortest(Packed(s), s.size());
  EXPECT_EQ(r.order, 55u);
  EXPECT_EQ(Linear::TapsOf(r), (std::vector<std::uint32_t>{24, 55}));
  std::vector<int> zeros(300, 0);
  EXPECT_EQ(Linear::Shortest(Packed(zeros), 300).order, 0u);
  zeros.back() = 1;
  EXPECT_EQ(Linear::Shortest(Packed(zeros), 300).order, 300u);
}

TEST(LinearTest, RandomBitsHaveAnOrderOfAboutHalf) {
  std::mt19937_64 random(11);
  Linear::Bits bits(40000 / 64 + 1);
  for (std::uint64_t& w : bits) w = random();
  std::uint64_t order = Linear::Shortest(bits, 40000).order;
  EXPECT_GE(order, 19990u);
  EXPECT_LE(order, 20010u);
  EXPECT_EQ(Linear::Log10ChanceOfOrder(20000, 40000), 0);
  EXPECT_NEAR(Linear::Log10ChanceOfOrder(19990, 40000), -20 * std::log10(2.0), 1e-12);
  EXPECT_NEAR(Linear::Log10ChanceOfOrder(20010, 40000), -20 * std::log10(2.0), 1e-12);
}

}  // namespace
