/*
 * Builds streams whose inner state is simple but whose words pass through a scrambling step, and
 * checks that the search recovers the inner rule and predicts the word held back from it. Plain
 * random words, at both widths, must give nothing.
 */
#include "identify/Unscrambled.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <variant>
#include <vector>

namespace {

// splitmix64's mix of a Weyl sequence of a gamma other than its default:
// the gamma found, and the next word.
TEST(Unscrambled, AWeylSequenceOfAnyGamma) {
  const Scrambled::Function mix{Scrambled::Output::SplitMix64, 0, 64};
  const std::uint64_t gamma = 0x632be59bd9b4e019;
  std::vector<std::uint64_t> words;
  // The gamma is added before mixing, so the first word mixes 99 + gamma; of the 3001 words the
  // search sees 3000.
  for (std::uint64_t x = 99, k = 0; k < 3001; ++k)
    words.push_back(Scrambled::Forward(mix, x += gamma));
  const std::uint64_t next = words.back();
  words.pop_back();
  const std::optional<Unscrambled::Found> found = Unscrambled::Search(words, 64);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->rule.out, mix);
  const Modular::Rule& weyl = std::get<Modular::Rule>(found->rule.inner);
  // A Weyl sequence is a linear congruential rule with multiplier 1, its gamma being the
  // increment.
  EXPECT_EQ(weyl.a[0], 1u);
  EXPECT_EQ(weyl.increment, gamma);
  EXPECT_EQ(found->next, next);
}

// xorshift64* (Marsaglia's shifts 12, 25, 27, Vigna's multiplier) and
// xoshiro128** of 32 bits: each state linear in every bit once
// unscrambled, of orders 64 and 128.
TEST(Unscrambled, ALinearStateBehindAMultiplierOrAStarStar) {
  std::vector<std::uint64_t> star, starstar;
  // The state must not be zero, which the shifts and xors would map to itself forever.
  std::uint64_t x = 88172645463325252u;
  std::uint32_t s[4] = {1, 2, 3, 4};
  for (int k = 0; k < 6001; ++k) {
    x ^= x >> 12, x ^= x << 25, x ^= x >> 27;
    star.push_back(x * 0x2545F4914F6CDD1D);
    // This word comes from s[1] before the state moves, whereas the one above uses x after its
    // shifts.
    starstar.push_back(std::rotl(s[1] * 5, 7) * 9);
    // Taken before s[1] is overwritten below.
    const std::uint32_t t = s[1] << 9;
    s[2] ^= s[0], s[3] ^= s[1], s[1] ^= s[2], s[0] ^= s[3], s[2] ^= t, s[3] = std::rotl(s[3], 11);
  }
  for (auto [words, bits, degree] : {std::tuple{star, 64u, 64u}, std::tuple{starstar, 32u, 128u}}) {
    const std::uint64_t next = words.back();
    words.pop_back();
    const std::optional<Unscrambled::Found> found = Unscrambled::Search(words, bits);
    ASSERT_TRUE(found) << bits;
    EXPECT_EQ(found->degree, degree);
    EXPECT_TRUE(std::holds_alternative<Xor::Rule>(found->rule.inner));
    EXPECT_EQ(found->next, next);
  }
}

TEST(Unscrambled, NothingBehindRandomWords) {
  std::mt19937_64 random(6);
  std::vector<std::uint64_t> words(20000);
  for (std::uint64_t& w : words) w = random();
  EXPECT_FALSE(Unscrambled::Search(words, 64));
  // The high halves are kept, so each word fits the 32 bits passed.
  for (std::uint64_t& w : words) w >>= 32;
  EXPECT_FALSE(Unscrambled::Search(words, 32));
}

}  // namespace
