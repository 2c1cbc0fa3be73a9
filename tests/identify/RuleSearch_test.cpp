#include "identify/RuleSearch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "support/RuleStreams.h"

namespace {

using Rules::Kind;
using Rules::Op;

// Words of x[k] = x[k-s] op x[k-r] modulo 2^bits from a random window,
// after some random words that follow no rule.
std::vector<std::uint64_t> Made(Op op, std::uint32_t s, std::uint32_t r, std::uint32_t bits,
                                std::size_t n, std::size_t noise = 0) {
  std::mt19937_64 random(s * 1000 + r);
  // A shift by 64 would be undefined, so the full width gets its own mask.
  const std::uint64_t mask = bits == 64 ? ~0ull : (1ull << bits) - 1;
  std::vector<std::uint64_t> x(n);
  for (std::size_t k = 0; k < n; ++k) {
    // Index r + noise is the first to follow the rule, and its whole window lies in the random
    // words before it.
    if (k < r + noise) {
      x[k] = random() & mask;
      continue;
    }
    std::uint64_t a = x[k - s], b = x[k - r];
    // Unsigned arithmetic wraps modulo 2^64, so masking also gives the right residue when a
    // difference goes below zero.
    x[k] = (op == Op::Add ? a + b : op == Op::Sub ? a - b : op == Op::Rsub ? b - a : a ^ b) & mask;
  }
  return x;
}

TEST(RuleSearchTest, FindsTheRuleOfAnyOperationAndItsNextWord) {
  struct Case {
    Op op;
    std::uint32_t s, r, bits;
  };
  for (const Case& c :
       {Case{Op::Add, 24, 55, 16}, Case{Op::Rsub, 37, 100, 30}, Case{Op::Xor, 147, 250, 32},
        Case{Op::Sub, 5, 17, 31}, Case{Op::Add, 273, 607, 64}, Case{Op::Xor, 418, 1279, 32}}) {
    std::vector<std::uint64_t> x = Made(c.op, c.s, c.r, c.bits, 5000);
    // The seed depends on the lags alone, so this repeats the same 5000 words and adds the one
    // that the search must predict.
    std::vector<std::uint64_t> more = Made(c.op, c.s, c.r, c.bits, 5001);
    std::optional<RuleSearch::Found> f = RuleSearch::Search(x, c.bits);
    ASSERT_TRUE(f) << c.r;
    EXPECT_EQ(f->rule, (Rules::Rule{c.op, c.s, c.r, c.bits, Kind::Exact}));
    EXPECT_EQ(f->from, c.r);
    EXPECT_EQ(f->next, more.back());
  }
}

// Words that follow the rule only after some that do not: found, from the
// first that does; and random words follow none.
TEST(RuleSearchTest, ARuleFromAWordOnAndNoneInRandomWords) {
  std::vector<std::uint64_t> x = Made(Op::Add, 3, 31, 31, 3000, 500);
  std::optional<RuleSearch::Found> f = RuleSearch::Search(x, 31);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->rule.longLag, 31u);
  EXPECT_EQ(f->from, 31u + 500u);
  std::mt19937_64 random(5);
  for (std::uint32_t bits : {8u, 16u, 32u, 64u}) {
    std::vector<std::uint64_t> noise(3000);
    for (std::uint64_t& w : noise) w = random() & (bits == 64 ? ~0ull : (1ull << bits) - 1);
    EXPECT_FALSE(RuleSearch::Search(noise, bits)) << bits;
  }
}

// A modulus that is no power of two is found from the words' wraps, and
// random words below it follow no such rule.
TEST(RuleSearchTest, FindsADecimalModulusFromTheWraps) {
  const std::uint64_t m = 1000000000;
  std::mt19937_64 random(9);
  for (Op op : {Op::Add, Op::Sub, Op::Rsub}) {
    std::vector<std::uint64_t> x(3001);
    for (std::size_t k = 0; k < x.size(); ++k) {
      if (k < 55) {
        x[k] = random() % m;
        continue;
      }
      std::uint64_t a = x[k - 24], b = x[k - 55];
      x[k] = op == Op::Add ? (a + b) % m : op == Op::Sub ? (a + m - b) % m : (b + m - a) % m;
    }
    const std::uint64_t next = x.back();
    x.pop_back();
    EXPECT_FALSE(RuleSearch::Search(x, RuleSearch::WidthOf(x)));
    std::optional<RuleSearch::ModularFound> f = RuleSearch::SearchModulus(x);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->rule, (Modular::Rule{Modular::Form::Lagged, op, 24, 55, {}, 0, m - 1}));
    EXPECT_EQ(f->from, 55u);
    EXPECT_EQ(f->next, next);
  }
  std::vector<std::uint64_t> noise(3000);
  for (std::uint64_t& w : noise) w = random() % m;
  EXPECT_FALSE(RuleSearch::SearchModulus(noise));
}

// Even all-zero words count as one bit wide. The longest lag tried leaves 64 of 1000 words over,
// and stays at 1279 for 100000 words.
TEST(RuleSearchTest, TheWidthIsTheLargestWords) {
  EXPECT_EQ(RuleSearch::WidthOf({0, 0}), 1u);
  EXPECT_EQ(RuleSearch::WidthOf({5, 0x7FFFFFFF}), 31u);
  EXPECT_EQ(RuleSearch::WidthOf({~0ull}), 64u);
  EXPECT_EQ(RuleSearch::LongestTried(1000, 16), 936u);
  EXPECT_EQ(RuleSearch::LongestTried(100000, 16), 1279u);
}

// A word broken near the end: the rule holds only after the words it
// enters, and is named from there where it still holds for 64 words and
// more, else not at all.
TEST(RuleSearchTest, ABreakNearTheEndLeavesTooFewWordsOrARuleFromAfterIt) {
  const std::size_t n = 3000;
  for (std::size_t back : {16, 17, 64, 65, 119, 120, 200}) {
    std::vector<std::uint64_t> x = Made(Op::Add, 24, 55, 16, n);
    const std::size_t broken = n - back;
    x[broken] ^= 0x100;
    std::optional<RuleSearch::Found> f = RuleSearch::Search(x, 16);
    // The words from broken + 56 on follow from words after the break.
    const bool enough = broken + 56 + 64 <= n;
    EXPECT_EQ(f.has_value(), enough) << back;
    if (f && enough) {
      EXPECT_EQ(f->rule.longLag, 55u) << back;
      EXPECT_EQ(f->from, broken + 56) << back;
    }
  }
}

TEST(RuleSearchTest, EdgesOfTheSearch) {
  // One bit: every operation is xor, and it is named so.
  std::optional<RuleSearch::Found> f = RuleSearch::Search(Made(Op::Xor, 1, 2, 1, 2000), 1);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->rule, (Rules::Rule{Op::Xor, 1, 2, 1, Kind::Exact}));
  // A loose rule counts the words that took its value exactly.
  const Rules::Rule loose = *Rules::Parse("add,3,31,31,loose");
  std::vector<std::uint64_t> x = RuleStreams::Following(loose, 5000, 2);
  std::uint64_t exactly = 0;
  for (std::size_t k = 31; k < x.size(); ++k) {
    exactly += Rules::OffsetOf(Op::Add, x[k - 3], x[k - 31], x[k], Rules::MaskOf(loose)) == 0;
  }
  f = RuleSearch::Search(x, 31);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->rule, loose);
  EXPECT_EQ(f->exactly, exactly);
  EXPECT_GT(exactly, 1000u);
  EXPECT_LT(exactly, 4000u);
}

// A modulus above 2^31 (3 * 10^9), and a next word whose operation wraps
// (a < b for sub, a + b at least the modulus for add).
TEST(RuleSearchTest, AModulusAbove2To31AndANextWordThatWraps) {
  const std::uint64_t m = 3000000000;
  std::mt19937_64 random(4);
  for (Op op : {Op::Add, Op::Sub, Op::Rsub}) {
    std::vector<std::uint64_t> x(3000);
    for (std::size_t k = 0; k < 17; ++k) x[k] = random() % m;
    const Modular::Rule rule{Modular::Form::Lagged, op, 5, 17, {}, 0, m - 1};
    for (std::size_t k = 17; k < x.size(); ++k) x[k] = Modular::ValueAt(rule, x.data(), k);
    // The first length from 2000 on whose next word wraps.
    std::size_t n = 2000;
    auto wraps = [&](std::size_t k) {
      const std::uint64_t a = x[k - 5], b = x[k - 17];
      return op == Op::Add ? a + b >= m : op == Op::Sub ? a < b : b < a;
    };
    while (!wraps(n)) ++n;
    const std::vector<std::uint64_t> first(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(n));
    std::optional<RuleSearch::ModularFound> f = RuleSearch::SearchModulus(first);
    ASSERT_TRUE(f) << static_cast<int>(op);
    EXPECT_EQ(f->rule, rule);
    EXPECT_EQ(f->next, x[n]) << static_cast<int>(op);
  }
}

// A subtraction modulo 2^15 - 1 looks loose modulo 2^15 (each word the
// difference or one less): the exact rule is found in its place, and a
// loose rule that is loose indeed stays.
TEST(RuleSearchTest, AnExactModulusIsFoundBeforeALooseRule) {
  std::mt19937_64 random(3);
  const Modular::Rule uni{Modular::Form::Lagged, Op::Sub, 5, 17, {}, 0, 32766};
  std::vector<std::uint64_t> x(3000);
  for (std::size_t k = 0; k < x.size(); ++k) {
    x[k] = k < 17 ? random() % 32767 : Modular::ValueAt(uni, x.data(), k);
  }
  std::optional<RuleSearch::Found> loose = RuleSearch::Search(x, 15);
  ASSERT_TRUE(loose);
  EXPECT_EQ(loose->rule, (Rules::Rule{Op::Sub, 5, 17, 15, Rules::Kind::Loose}));
  std::optional<RuleSearch::ModularFound> exact = RuleSearch::ExactModulusOf(*loose, x);
  ASSERT_TRUE(exact);
  EXPECT_EQ(exact->rule, uni);
  EXPECT_EQ(exact->from, 17u);
  // Each word the difference modulo 2^15, less one at random.
  for (std::size_t k = 17; k < x.size(); ++k) x[k] = (x[k - 5] - x[k - 17] - random() % 2) & 32767;
  loose = RuleSearch::Search(x, 15);
  ASSERT_TRUE(loose);
  EXPECT_EQ(loose->rule.kind, Rules::Kind::Loose);
  EXPECT_FALSE(RuleSearch::ExactModulusOf(*loose, x));
}

}  // namespace
