#include "identify/LinearRule.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "identify/Identify.h"

namespace {

// Two registers' words xor'd, 32 bits: x[k] = x[k-3] ^ x[k-31] and y[k] =
// y[k-5] ^ y[k-17], whose polynomials are coprime, so that their least
// common multiple, the stream's, has degree 31 + 17 = 48; bits 8 to 15
// random where `randomMiddle` says so. One word more than the stream's,
// its next.
std::vector<std::uint64_t> TwoRegisters(std::size_t n, bool randomMiddle) {
  std::mt19937 random(8);
  std::vector<std::uint64_t> x(n + 1), y(n + 1), w(n + 1);
  for (std::size_t k = 0; k <= n; ++k) {
    x[k] = k < 31 ? random() : x[k - 3] ^ x[k - 31];
    y[k] = k < 17 ? random() : y[k - 5] ^ y[k - 17];
    w[k] = x[k] ^ y[k];
    if (randomMiddle) w[k] = (w[k] & ~std::uint64_t{0xFF00}) | (random() & 0xFF00);
  }
  return w;
}

TEST(LinearRule, TheWordsOfTwoRegistersFollowTheirLeastCommonMultiple) {
  std::vector<std::uint64_t> words = TwoRegisters(20000, false);
  const std::uint64_t next = words.back();
  words.pop_back();
  const Identify::Identification id = Identify::Of(words);
  ASSERT_FALSE(id.rule);
  ASSERT_TRUE(id.linearRule);
  EXPECT_EQ(id.linearRule->degree, 48u);
  EXPECT_EQ(Xor::WindowOf(id.linearRule->rule), 48u);
  EXPECT_EQ(id.linearRule->rule.mask, 0xFFFFFFFFu);
  EXPECT_EQ(id.linearRule->from, 48u);
  EXPECT_EQ(id.linearRule->next, next);
}

// Where only some bits are linear, the rule is of them: the next word
// told in them alone.
TEST(LinearRule, ARuleOfTheLinearBitsAlone) {
  std::vector<std::uint64_t> words = TwoRegisters(20000, true);
  const std::uint64_t next = words.back();
  words.pop_back();
  const Identify::Identification id = Identify::Of(words);
  ASSERT_TRUE(id.linearRule);
  EXPECT_EQ(id.linearRule->rule.mask, 0xFFFF00FFu);
  EXPECT_EQ(id.linearRule->next, next & 0xFFFF00FF);
}

// Random words have no linear bit, and so no rule; a rule found in the
// first bits of each bit is held to every word, and one word off breaks
// it.
TEST(LinearRule, NoRuleOfRandomWordsNorOfOneBrokenLater) {
  std::mt19937_64 random(1);
  std::vector<std::uint64_t> words(5000);
  for (std::uint64_t& w : words) w = random() >> 32;
  EXPECT_FALSE(Identify::Of(words).linearRule);
  std::vector<std::uint64_t> clean = TwoRegisters(20000, false);
  const std::vector<Linear::Recurrence> each = Linear::ShortestOfEach(clean, 32, 10000);
  const std::uint64_t linear = LinearRule::LinearBitsOf(each, 10000);
  ASSERT_EQ(linear, 0xFFFFFFFFu);
  EXPECT_TRUE(LinearRule::Search(clean, each, linear, 32));
  std::vector<std::uint64_t> broken = clean;
  broken[19000] ^= 1u << 30;
  EXPECT_FALSE(LinearRule::Search(broken, each, linear, 32));
}

}  // namespace
