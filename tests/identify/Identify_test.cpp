#include "identify/Identify.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "support/RuleStreams.h"

namespace {

// The words as a reader gives them, in blocks of at most max.
Identify::Reader ReaderOf(const std::vector<std::uint64_t>& words) {
  return [&words, at = std::size_t{0}](std::uint64_t* into, std::size_t max) mutable {
    std::size_t n = std::min(max, words.size() - at);
    std::copy(words.begin() + static_cast<std::ptrdiff_t>(at),
              words.begin() + static_cast<std::ptrdiff_t>(at + n), into);
    at += n;
    return n;
  };
}

// A 16-bit counter: bit b repeats every 2^(b + 1) words, of order 2^b + 1,
// which is linear up to bit 14; bit 15, 32768 zeros and then ones in 40000
// bits, is of order 32769, far above a random sequence's 20000 and no
// more random for that.
TEST(Identify, ABitFarAboveHalfIsNeitherLinearNorRandom) {
  std::vector<std::uint64_t> counter(40000);
  for (std::size_t k = 0; k < counter.size(); ++k) counter[k] = k & 0xFFFF;
  const Identify::Identification id = Identify::Of(counter);
  ASSERT_EQ(id.linearBits, 40000u);
  ASSERT_EQ(id.view.size(), 16u);
  for (std::uint32_t b = 0; b < 15; ++b) {
    EXPECT_EQ(id.view[b].recurrence.order, (1u << b) + 1) << b;
    EXPECT_TRUE(id.view[b].linear) << b;
  }
  EXPECT_EQ(id.view[15].recurrence.order, 32769u);
  EXPECT_FALSE(id.view[15].linear);
  EXPECT_TRUE(id.view[15].aboveRandom);
  EXPECT_LT(id.view[15].log10Chance, -7000);
}

// Random bits are neither, and their chance is never -0: splitmix64's,
// whose multiplications no linear recurrence over GF(2) gives (the
// Mersenne twister's bits would be of order 19937).
TEST(Identify, RandomBitsAreNeither) {
  std::vector<std::uint64_t> words(50000);
  std::uint64_t state = 3;
  for (std::uint64_t& w : words) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EB;
    w = (z ^ (z >> 31)) & 0xFFFFFFFF;
  }
  const Identify::Identification id = Identify::Of(words);
  EXPECT_FALSE(id.rule || id.modular || id.constant);
  for (const Identify::Bit& b : id.view) {
    EXPECT_FALSE(b.linear || b.aboveRandom) << b.bit << ": " << b.recurrence.order;
    EXPECT_FALSE(std::signbit(b.log10Chance) && b.log10Chance == 0) << b.bit;
  }
}

TEST(Identify, AConstantStreamIsConstantNotARule) {
  for (std::uint64_t v : {std::uint64_t{0}, std::uint64_t{5}, ~std::uint64_t{0}}) {
    const Identify::Identification id = Identify::Of(std::vector<std::uint64_t>(3000, v));
    EXPECT_EQ(id.constant, v);
    EXPECT_FALSE(id.rule || id.modular);
  }
  std::vector<std::uint64_t> almost(3000, 5);
  almost[1234] = 6;
  EXPECT_FALSE(Identify::Of(almost).constant);
}

// Read from a reader: as many words as asked for, and whether the stream
// held more; fewer than are needed are only counted.
TEST(Identify, FromAReaderTellsWhereMinusNCutTheStream) {
  const Rules::Rule rule = *Rules::Parse("add,24,55,16");
  const std::vector<std::uint64_t> x = RuleStreams::Following(rule, 6001, 9);
  struct Case {
    std::uint64_t most, words;
    bool cut;
  };
  for (const Case& c : {Case{5000, 5000, true}, Case{6000, 6000, true}, Case{6001, 6001, false},
                        Case{9000, 6001, false}}) {
    const Identify::Identification id = Identify::Of(ReaderOf(x), c.most);
    EXPECT_EQ(id.words, c.words) << c.most;
    EXPECT_EQ(id.cut, c.cut) << c.most;
    ASSERT_TRUE(id.rule) << c.most;
    EXPECT_EQ(id.rule->next, RuleStreams::Following(rule, c.words + 1, 9)[c.words]) << c.most;
  }
  const std::vector<std::uint64_t> few(x.begin(), x.begin() + 999);
  EXPECT_EQ(Identify::Of(ReaderOf(few), 1000000).words, 999u);
}

// A stream longer than the words kept: the rule of its start held to its
// end and its next word told; where it breaks past the start, the rule of
// the end is found among the last words kept, and said to hold from their
// first at least. A modular rule goes the same way.
TEST(Identify, AStreamLongerThanIsKeptIsHeldToItsRuleToItsEnd) {
  const std::size_t n = Identify::kKept + 300000;
  for (const char* name : {"sub,5,17,31,loose", "sub,10,24,24,carry", "xor,147,250,32"}) {
    SCOPED_TRACE(name);
    const Rules::Rule rule = *Rules::Parse(name);
    std::vector<std::uint64_t> x = RuleStreams::Following(rule, n + 1, 4);
    const std::uint64_t next = x.back();
    x.pop_back();
    Identify::Identification id = Identify::Of(ReaderOf(x), n);
    EXPECT_EQ(id.words, n);
    ASSERT_TRUE(id.rule);
    EXPECT_EQ(id.rule->rule, rule);
    EXPECT_EQ(id.rule->from, rule.longLag);
    EXPECT_FALSE(id.fromTheKeptOnly);
    if (rule.kind != Rules::Kind::Loose) {
      EXPECT_EQ(id.rule->next, next);
    }
    if (rule.kind == Rules::Kind::Exact) {
      EXPECT_EQ(id.rule->exactly, n - rule.longLag);
    }
    // Broken after the start, among the last words kept: the search of
    // the end finds where it holds again.
    const std::size_t broken = Identify::kKept + 1000;
    x[broken] ^= 0x40;
    id = Identify::Of(ReaderOf(x), n);
    ASSERT_TRUE(id.rule);
    EXPECT_EQ(id.rule->rule, rule);
    EXPECT_FALSE(id.fromTheKeptOnly);
    EXPECT_EQ(id.rule->from, broken + rule.longLag + 1);
  }
  // Broken before the last words kept: they hold it from their first.
  const Rules::Rule rule = *Rules::Parse("xor,147,250,32");
  const std::size_t n2 = 2 * Identify::kKept + 5000;
  std::vector<std::uint64_t> x = RuleStreams::Following(rule, n2, 4);
  x[Identify::kKept + 1000] ^= 1;
  const Identify::Identification broken = Identify::Of(ReaderOf(x), n2);
  ASSERT_TRUE(broken.rule);
  EXPECT_TRUE(broken.fromTheKeptOnly);
  EXPECT_EQ(broken.rule->from, n2 - Identify::kKept + rule.longLag);
  // x[k] = x[k-55] - x[k-24] modulo 10^9, Knuth's subtractive generator.
  std::vector<std::uint64_t> m(n + 1);
  std::mt19937_64 random(5);
  for (std::size_t k = 0; k < 55; ++k) m[k] = random() % 1000000000;
  for (std::size_t k = 55; k <= n; ++k) m[k] = (m[k - 55] + 1000000000 - m[k - 24]) % 1000000000;
  const std::uint64_t next = m.back();
  m.pop_back();
  const Identify::Identification id = Identify::Of(ReaderOf(m), n);
  ASSERT_TRUE(id.modular);
  EXPECT_EQ(id.modular->rule.largest, 999999999u);
  EXPECT_EQ(id.modular->next, next);
  EXPECT_FALSE(id.fromTheKeptOnly);
}

// The linear view's edge: a bit of order 480 in 1000 words is 20 below
// half, and linear; one of 481 is not. A single 1 at bit k and zeros after
// it has order k + 1.
TEST(Identify, AnOrder20BelowHalfIsLinearAndOneMoreIsNot) {
  for (std::uint64_t at : {479u, 480u}) {
    std::vector<std::uint64_t> words(1000);
    std::uint64_t state = at;
    for (std::size_t k = 0; k < words.size(); ++k) {
      std::uint64_t z = (state += 0x9E3779B97F4A7C15);
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9;
      words[k] = ((z ^ (z >> 31)) & 0xFE) | (k == at);
    }
    const Identify::Identification id = Identify::Of(words);
    EXPECT_EQ(id.view[0].recurrence.order, at + 1);
    EXPECT_EQ(id.view[0].linear, at == 479) << at;
  }
}

}  // namespace
