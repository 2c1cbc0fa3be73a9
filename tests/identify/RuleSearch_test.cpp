/*
 * Generates word sequences from known lagged rules and checks that the search recovers the
 * operation, the lags, the first index where the rule holds and the word that would come next.
 * Power-of-two moduli go through Search and others through SearchModulus, and both must find
 * nothing in random words. The generators have fixed seeds, so each run sees the same words.
 */
#include "identify/RuleSearch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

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
      // m is added before subtracting to keep the unsigned value from wrapping: 2 - 5 becomes
      // 999999997.
      x[k] = op == Op::Add ? (a + b) % m : op == Op::Sub ? (a + m - b) % m : (b + m - a) % m;
    }
    const std::uint64_t next = x.back();
    x.pop_back();
    // The words fit in 30 bits, but their wraps take off 10^9 and not 2^30: 700000000 + 600000000
    // gives 300000000 here, where a 30-bit rule would give 226258176.
    EXPECT_FALSE(RuleSearch::Search(x, RuleSearch::WidthOf(x)));
    std::optional<RuleSearch::Modular> f = RuleSearch::SearchModulus(x);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->op, op);
    EXPECT_EQ(f->shortLag, 24u);
    EXPECT_EQ(f->longLag, 55u);
    EXPECT_EQ(f->modulus, m);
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

}  // namespace
