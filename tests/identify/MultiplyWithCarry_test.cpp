#include "identify/MultiplyWithCarry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "generators/Modular.h"

namespace {

// Words of a multiply-with-carry rule from its definition, after `before`
// random ones, and the next word.
std::vector<std::uint64_t> WordsOf(const Modular::Rule& rule, std::size_t n, std::size_t before) {
  const std::uint64_t b = rule.largest + 1;
  std::mt19937_64 random(9);
  std::vector<std::uint64_t> x;
  for (std::size_t k = 0; k < before + rule.longLag; ++k) x.push_back(random() % b);
  std::uint64_t carry = random() % rule.a[0];
  while (x.size() < n) {
    const std::uint64_t t = rule.a[0] * x[x.size() - rule.longLag] + carry;
    carry = t / b;
    x.push_back(rule.complementary ? b - 1 - t % b : t % b);
  }
  return x;
}

// The published rules of their base, and any multiplier of lag 1 in base
// 2^16, found with where they begin and the next word; a multiplier of no
// table in base 2^32 is not tried, and random words give none.
TEST(MultiplyWithCarryTest, PublishedRulesAndEverySixteenBitMultiplierAreFound) {
  for (const char* text :
       {"mwc,698769069,1,base2^32", "cmwc,18782,4096,base2^32-1", "mwc,36969,1,base2^16",
        "mwc,4711,1,base2^16", "cmwc,30903,1,base2^16"}) {
    SCOPED_TRACE(text);
    const Modular::Rule rule = *Modular::Parse(text);
    for (std::size_t before : {0u, 300u}) {
      std::vector<std::uint64_t> x = WordsOf(rule, 20001 + rule.longLag, before);
      const std::uint64_t next = x.back();
      x.pop_back();
      std::optional<RuleSearch::ModularFound> f = MultiplyWithCarry::Search(x);
      ASSERT_TRUE(f);
      EXPECT_EQ(Modular::NameOf(f->rule), text);
      EXPECT_GE(f->from, before + rule.longLag);
      EXPECT_LE(f->from, before + rule.longLag + 1) << "the carry told by the first word";
      EXPECT_EQ(f->next, next);
    }
  }
  EXPECT_FALSE(MultiplyWithCarry::Search(WordsOf(*Modular::Parse("mwc,4711,1,base2^32"), 5000, 0)));
  // Two halves of 16 bits, each its own multiplier: the published pair
  // and another.
  for (const char* text :
       {"mwc,36969,1,base2^16+mwc,18000,1,base2^16", "mwc,4711,1,base2^16+mwc,30000,1,base2^16"}) {
    SCOPED_TRACE(text);
    const Modular::Rule pair = *Modular::Parse(text);
    std::uint64_t z = 1234567, w = 7654321;
    std::vector<std::uint64_t> x;
    for (int k = 0; k < 5001; ++k) {
      z = pair.a[0] * (z & 65535) + (z >> 16);
      w = pair.a[1] * (w & 65535) + (w >> 16);
      x.push_back(((z << 16) + (w & 65535)) & 0xFFFFFFFF);
    }
    const std::uint64_t next = x.back();
    x.pop_back();
    std::optional<RuleSearch::ModularFound> f = MultiplyWithCarry::Search(x);
    ASSERT_TRUE(f);
    EXPECT_EQ(Modular::NameOf(f->rule), text);
    EXPECT_EQ(f->next, next);
  }
  std::mt19937_64 random(1);
  for (std::uint64_t largest : {65535ull, 4294967295ull}) {
    std::vector<std::uint64_t> noise(5000);
    for (std::uint64_t& w : noise) w = random() & largest;
    EXPECT_FALSE(MultiplyWithCarry::Search(noise)) << largest;
  }
}

// A word changed in the middle of a long stream: the rule is found from
// the words after it, the search starting past the break rather than a
// word later each time (which took some 10^12 steps here).
TEST(MultiplyWithCarryTest, ARuleBrokenLateIsFoundFromPastTheBreak) {
  const Modular::Rule rule = *Modular::Parse("mwc,698769069,1,base2^32");
  std::vector<std::uint64_t> x = WordsOf(rule, 2000000, 0);
  x[1000000] ^= 1;
  std::optional<RuleSearch::ModularFound> f = MultiplyWithCarry::Search(x);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->from, 1000002u)
      << "the window the word after the changed one, and the carry told next";
}

}  // namespace
