#include "identify/Congruential.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "generators/Modular.h"

namespace {

// n words of the rule from its first ones, after `before` random words
// below the modulus that no rule gives; odd, as a multiplicative
// generator modulo 2^k is seeded (words of one class modulo 2^s are
// given alike by several multipliers, which no word tells apart).
std::vector<std::uint64_t> WordsOf(const Modular::Rule& rule, std::size_t n, std::size_t before,
                                   std::uint64_t seed) {
  std::mt19937_64 random(seed);
  std::vector<std::uint64_t> x;
  for (std::size_t k = 0; k < n; ++k) {
    if (k < before + rule.longLag) {
      x.push_back((rule.largest == ~0ull ? random() : random() % (rule.largest + 1)) | 1);
    } else {
      x.push_back(Modular::ValueAt(rule, x.data(), k));
    }
  }
  return x;
}

// Each rule found from its words alone, with the first word it gives and
// the next: whole-state generators of every kind of modulus, the
// multiplicative ones whose words share a power of two among them.
TEST(CongruentialTest, EveryFormIsFoundFromTheWordsWithItsStartAndNextWord) {
  for (const char* text : {
           "lcg,16807,0,mod2^31-1",
           "lcg,40692,0,mod2147483399",
           "lcg,1103515245,12345,mod2^31",
           "lcg,69069,1,mod2^32",
           "lcg,65539,0,mod2^31",
           "lcg,1812433253,0,mod2^32",
           "lcg,3146757,1731,mod2^22",
           "lcg,25214903917,11,mod2^48",
           "lcg,6364136223846793005,1442695040888963407,mod2^64",
           "lcg,3141592653589,77,mod27817185604309",
           "lcg,12345678901,3,mod18446744073709551557",
           "mrg,271828183,1833324378,mod2^31-1",
           "mrg,107374182,0,0,0,104480,mod2^31-1",
           "mrg,1,2,3,4,5,6,7,8,mod9223372036854775783",
       }) {
    SCOPED_TRACE(text);
    const Modular::Rule rule = *Modular::Parse(text);
    for (std::size_t before : {0u, 100u}) {
      std::vector<std::uint64_t> x = WordsOf(rule, 3001, before, 11);
      const std::uint64_t next = x.back();
      x.pop_back();
      std::optional<RuleSearch::ModularFound> f = Congruential::Search(x);
      ASSERT_TRUE(f);
      EXPECT_EQ(Modular::NameOf(f->rule), text);
      EXPECT_EQ(f->from, before + rule.longLag);
      EXPECT_EQ(f->next, next);
    }
  }
}

// The published generators that show the top bits of their state, found
// by the search over its hidden bits, from where their words begin; a
// multiplier off by one in the words is none of them.
TEST(CongruentialTest, TheTopBitsOfAPublishedStateAreFoundFromTheirHiddenBits) {
  for (const char* text :
       {"lcg,25214903917,11,mod2^48,shift17", "lcg,25214903917,11,mod2^48,shift16",
        "lcg,44485709377909,0,mod2^48,shift16",
        "lcg,6364136223846793005,1442695040888963407,mod2^64,shift32"}) {
    SCOPED_TRACE(text);
    const Modular::Rule rule = *Modular::Parse(text);
    for (std::uint64_t multiplier : {rule.a[0], rule.a[0] + 2}) {
      std::mt19937_64 random(6);
      std::vector<std::uint64_t> x(50);  // words of no rule first
      for (std::uint64_t& w : x) w = random() & Modular::LargestWordOf(rule);
      std::uint64_t state = 987654321;
      for (int k = 0; k < 2001; ++k) {
        state = (multiplier * state + rule.increment) & rule.largest;
        x.push_back(state >> rule.shift);
      }
      const std::uint64_t next = x.back();
      x.pop_back();
      std::optional<RuleSearch::ModularFound> f = Congruential::Search(x);
      if (multiplier != rule.a[0]) {
        EXPECT_FALSE(f);
        continue;
      }
      ASSERT_TRUE(f);
      EXPECT_EQ(Modular::NameOf(f->rule), text);
      EXPECT_EQ(f->from, 53u);
      EXPECT_EQ(f->next, next);
    }
  }
}

// Random words and words of no such rule give none; a rule broken near
// the end is found only after the break, and too few words there to
// carry the evidence give none.
TEST(CongruentialTest, NoRuleWhereNoneHolds) {
  std::mt19937_64 random(2);
  for (std::uint64_t largest : {1ull, 255ull, 2147483646ull, ~0ull}) {
    std::vector<std::uint64_t> noise(2000);
    for (std::uint64_t& w : noise) w = largest == ~0ull ? random() : random() % (largest + 1);
    EXPECT_FALSE(Congruential::Search(noise)) << largest;
  }
  std::vector<std::uint64_t> counter(2000);
  for (std::size_t k = 0; k < counter.size(); ++k) counter[k] = k * k;
  EXPECT_FALSE(Congruential::Search(counter));
  const Modular::Rule minstd = *Modular::Parse("lcg,16807,0,mod2^31-1");
  std::vector<std::uint64_t> x = WordsOf(minstd, 2000, 0, 3);
  x[1900] ^= 1;
  for (std::size_t k = 1901; k < x.size(); ++k) x[k] = Modular::ValueAt(minstd, x.data(), k);
  std::optional<RuleSearch::ModularFound> f = Congruential::Search(x);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->from, 1901u);
  x[1990] ^= 1;
  EXPECT_FALSE(Congruential::Search(x)) << "the last words break it";
}

}  // namespace
