/*
 * Tests modular recurrences in two directions: rule texts are parsed and named back, and streams
 * of words are held to a rule by a Check. The stream tests share one shape: make one word more
 * than needed, keep that last word as the expected prediction, and feed the rest to a fresh Check
 * in blocks of several sizes. A Check carries its history from one Next call to the next, so
 * blocks must arrive in order and without gaps. Next gives nothing while the words hold, and
 * otherwise the index of the first break with the value the rule gives there. Each stream test
 * then flips a bit and expects the break at that index.
 */
#include "generators/Modular.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "support/Widths.h"

namespace {

using Modular::Form;
using Modular::Rule;
using Rules::Op;

// Takes the modulus and stores m - 1, since a Rule keeps its largest value. A modulus of 2^64 does
// not fit the argument; 2^64 - 59 still does.
Rule Lagged(Op op, std::uint32_t s, std::uint32_t r, std::uint64_t m) {
  return Rule{Form::Lagged, op, s, r, {}, 0, m - 1};
}
// Takes the largest value, not the modulus, so that 2^64 can be asked for as ~0ull. Passing a
// modulus here by mistake gives a rule modulo one more.
Rule Lcg(std::uint64_t a, std::uint64_t c, std::uint64_t largest) {
  return Rule{Form::Congruential, Op::Add, 0, 1, {a}, c, largest};
}
// The multiplier of the high half comes first. The largest value, 65535, bounds each half's digit
// and not the word, which has 32 bits.
Rule Halves(std::uint64_t high, std::uint64_t low) {
  Rule rule{Form::MultiplyWithCarry, Op::Add, 0, 1, {high, low}, 0, 65535};
  rule.halves = true;
  return rule;
}
Rule Carried(std::uint64_t a, std::uint32_t r, std::uint64_t largest, bool complementary) {
  Rule rule{Form::MultiplyWithCarry, Op::Add, 0, r, {a}, 0, largest};
  rule.complementary = complementary;
  return rule;
}

TEST(ModularTest, ARuleIsReadFromItsTextAndNamedBack) {
  struct Case {
    const char* text;
    // Empty where Parse must refuse the text.
    std::optional<Rule> rule;
    const char* name;  // as named back, where it differs
  };
  Rule mrg{Form::Recursive, Op::Add, 0, 2, {271828183, 1833324378}, 0, 2147483646};
  for (const Case& c : {
           // Some limits show only in pairs of cases. A shift of 26 is taken for 2^48 and 27 is
           // not, 37 for 2^64 and 38 is not: 3 * shift + 16 must not pass 2K, and gives 94 and 97
           // against 96, 127 and 130 against 128. Eight multipliers are taken and nine refused.
           // Leading zeros are read, a plus sign is not. 2^64-18446744073709551614 is a modulus of
           // 2, the smallest taken, while 2^3-7 is 1 and refused.
           Case{"sub,5,17,mod2^31-1", Lagged(Op::Sub, 5, 17, 2147483647), nullptr},
           Case{"rsub,24,55,mod1000000000", Lagged(Op::Rsub, 24, 55, 1000000000), nullptr},
           Case{"add,1,2,mod3", Lagged(Op::Add, 1, 2, 3), "add,1,2,mod2^2-1"},
           Case{"sub,5,17,mod2147483647", Lagged(Op::Sub, 5, 17, 2147483647), "sub,5,17,mod2^31-1"},
           Case{"lcg,16807,0,mod2^31-1", Lcg(16807, 0, 2147483646), nullptr},
           Case{"lcg,1103515245,12345,mod2^31", Lcg(1103515245, 12345, 2147483647), nullptr},
           Case{"lcg,6364136223846793005,1442695040888963407,mod2^64",
                Lcg(6364136223846793005u, 1442695040888963407u, ~0ull), nullptr},
           Case{"lcg,3,1,mod18446744073709551616", Lcg(3, 1, ~0ull), "lcg,3,1,mod2^64"},
           Case{"lcg,40692,0,mod2^31-249", Lcg(40692, 0, 2147483398), "lcg,40692,0,mod2147483399"},
           Case{"mrg,271828183,1833324378,mod2^31-1", mrg, nullptr},
           Case{"mrg,1,2,3,4,5,6,7,8,mod11",
                Rule{Form::Recursive, Op::Add, 0, 8, {1, 2, 3, 4, 5, 6, 7, 8}, 0, 10}, nullptr},
           Case{"mrg,1,2,3,4,5,6,7,8,9,mod11", std::nullopt, nullptr},
           Case{"add,24,55,mod2^16", std::nullopt, nullptr},  // the family's add,24,55,16
           Case{"lcg,16807,0,mod2^31-1,", std::nullopt, nullptr},
           Case{"lcg,2147483647,0,mod2^31-1", std::nullopt, nullptr},  // a multiplier of m
           Case{"lcg,1,0,mod1", std::nullopt, nullptr},
           Case{"lcg,1,0,mod2^65", std::nullopt, nullptr},
           Case{"lcg,1,0,mod2^0", std::nullopt, nullptr},
           Case{"lcg,1,0,mod2^3-7", std::nullopt, nullptr},
           Case{"lcg,1,0,mod18446744073709551617", std::nullopt, nullptr},
           Case{"lcg,1,0,mod018446744073709551616", Lcg(1, 0, ~0ull), "lcg,1,0,mod2^64"},
           Case{"lcg,1,0,mod", std::nullopt, nullptr},
           Case{"lcg,1,0,mod2^64-18446744073709551615", std::nullopt, nullptr},
           Case{"lcg,1,0,mod2^64-18446744073709551614", Lcg(1, 0, 1), "lcg,1,0,mod2^1"},
           Case{"lcg,+1,0,mod7", std::nullopt, nullptr},
           Case{"lcg,1,mod7", std::nullopt, nullptr},
           Case{"lcg,1,0,7", std::nullopt, nullptr},
           Case{"xor,1,2,mod7", std::nullopt, nullptr},
           Case{"sub,17,5,mod7", std::nullopt, nullptr},
           Case{"mrg,mod7", std::nullopt, nullptr},
           // Multiply-with-carry: 0 < A < B <= 2^32.
           Case{"mwc,698769069,1,base2^32",
                Rule{Form::MultiplyWithCarry, Op::Add, 0, 1, {698769069}, 0, 4294967295u}, nullptr},
           Case{"cmwc,18782,4096,base4294967295", Carried(18782, 4096, 4294967294u, true),
                "cmwc,18782,4096,base2^32-1"},
           Case{"mwc,36969,1,base65536", Carried(36969, 1, 65535, false), "mwc,36969,1,base2^16"},
           Case{"mwc,0,1,base2^16", std::nullopt, nullptr},
           Case{"mwc,65536,1,base2^16", std::nullopt, nullptr},
           Case{"mwc,5,0,base2^16", std::nullopt, nullptr},
           Case{"mwc,5,65536,base2^16", std::nullopt, nullptr},
           Case{"mwc,5,1,base2^33", std::nullopt, nullptr},
           Case{"mwc,5,1,mod2^16", std::nullopt, nullptr},
           Case{"mwc,5,1,2,base2^16", std::nullopt, nullptr},
           // Two halves of lag 1 in base 2^16, plain.
           Case{"mwc,36969,1,base2^16+mwc,18000,1,base65536", Halves(36969, 18000),
                "mwc,36969,1,base2^16+mwc,18000,1,base2^16"},
           Case{"mwc,36969,2,base2^16+mwc,18000,1,base2^16", std::nullopt, nullptr},
           Case{"cmwc,36969,1,base2^16+mwc,18000,1,base2^16", std::nullopt, nullptr},
           Case{"mwc,36969,1,base2^32+mwc,18000,1,base2^16", std::nullopt, nullptr},
           Case{"mwc,36969,1,base2^16+", std::nullopt, nullptr},
           Case{"mwc,36969,1,base2^16+mwc,18000,1,base2^16+mwc,5,1,base2^16", std::nullopt,
                nullptr},
           // The top bits of the state: of a modulus 2^K, 0 < shift < K.
           Case{"lcg,25214903917,11,mod2^48,shift17",
                Rule{Form::Congruential, Op::Add, 0, 3, {25214903917}, 11, (1ull << 48) - 1, 17},
                nullptr},
           Case{"lcg,25214903917,11,mod281474976710656,shift026",
                Rule{Form::Congruential, Op::Add, 0, 3, {25214903917}, 11, (1ull << 48) - 1, 26},
                "lcg,25214903917,11,mod2^48,shift26"},
           Case{"lcg,3,1,mod2^48,shift27", std::nullopt, nullptr},  // too few bits to tell them
           Case{"lcg,3,1,mod2^64,shift37",
                Rule{Form::Congruential, Op::Add, 0, 3, {3}, 1, ~0ull, 37}, nullptr},
           Case{"lcg,3,1,mod2^64,shift38", std::nullopt, nullptr},
           Case{"lcg,3,1,mod2^48,shift0", std::nullopt, nullptr},
           // 3 * shift + 16 is 2^64 (0 once wrapped): a shift that the
           // check once took, cut to 32 bits.
           Case{"lcg,3,1,mod2^48,shift6148914691236517200", std::nullopt, nullptr},
           Case{"lcg,3,1,mod2^48,shift18446744073709551615", std::nullopt, nullptr},
           Case{"lcg,3,1,mod2^31-1,shift3", std::nullopt, nullptr},
           Case{"lcg,3,1,mod2^48,shift", std::nullopt, nullptr},
           Case{"mrg,3,1,mod2^48,shift3", std::nullopt, nullptr},
           Case{"lcg,3,mod2^48,shift3", std::nullopt, nullptr},
       }) {
    EXPECT_EQ(Modular::Parse(c.text), c.rule) << c.text;
    if (c.rule) {
      // Names the table's rule, not the parsed one, so a failed parse neither hides this check nor
      // dereferences an empty optional.
      EXPECT_EQ(Modular::NameOf(*c.rule), c.name ? c.name : c.text);
    }
  }
}

// Words the rule makes from its first window, in blocks of every size:
// all held, the next word predicted; a planted word is caught there, with
// what the rule gives.
template <typename Word>
void HoldAndCatch(const Rule& rule, std::vector<std::uint64_t> x, std::size_t n) {
  // The caller's x is the first window and must hold exactly longLag words. It grows to n + 1
  // words, each from those before it, so what is tested is that Check and ValueAt agree.
  for (std::size_t k = x.size(); k < n + 1; ++k) x.push_back(Modular::ValueAt(rule, x.data(), k));
  const std::uint64_t next = x.back();
  x.pop_back();
  // Narrows from 64 bits, so the rule's largest value must fit Word. A modulus of 65537 needs
  // 32-bit words, because 65536 is one of its values.
  std::vector<Word> words(x.begin(), x.end());
  for (std::size_t block : {1u, 2u, 7u, 1000u, 100000u}) {
    Modular::Check<Word> check(rule);
    // The last block is cut to what is left: with n = 3000 and blocks of 7, it starts at 2996 and
    // has 4 words. Blocks larger than n give the whole stream in one call.
    for (std::size_t k = 0; k < n; k += block) {
      std::span<const Word> part(words.data() + k, std::min(block, n - k));
      ASSERT_EQ(check.Next(part), std::nullopt) << Modular::NameOf(rule) << " at " << k;
    }
    EXPECT_EQ(check.Predicted(), next) << Modular::NameOf(rule);
  }
  // The first word the rule can judge, one in the middle and the last. Words before longLag are
  // the window: changing one there alters the history instead of breaking the rule at that place.
  for (std::size_t at : {std::size_t{rule.longLag}, n / 2, n - 1}) {
    std::vector<Word> planted = words;
    planted[at] ^= 1;
    Modular::Check<Word> check(rule);
    std::optional<Rules::Break> off = check.Next(planted);
    ASSERT_TRUE(off) << Modular::NameOf(rule) << " at " << at;
    EXPECT_EQ(off->at, at);
    // The words before the planted one are untouched, so the rule still gives the original value
    // there.
    EXPECT_EQ(off->expected, words[at]);
  }
}

TEST(ModularTest, WordsAreHeldToEveryFormAndCaughtAtAPlantedWord) {
  HoldAndCatch<std::uint32_t>(Lcg(16807, 0, 2147483646), {1}, 3000);
  HoldAndCatch<std::uint32_t>(Lcg(1103515245, 12345, 2147483647), {12345}, 3000);
  HoldAndCatch<std::uint32_t>(Lcg(69069, 1, 4294967295u), {7}, 3000);
  HoldAndCatch<std::uint32_t>(Lcg(75, 74, 65536), {3}, 3000);  // the ZX81's, modulo 2^16 + 1
  HoldAndCatch<std::uint64_t>(Lcg(6364136223846793005u, 1442695040888963407u, ~0ull), {5}, 3000);
  // A product of multiplier and state can reach about 8.7e25, far beyond 64 bits, so it must be
  // reduced without losing its high part.
  HoldAndCatch<std::uint64_t>(Lcg(3141592653589, 77, 27817185604308), {99}, 3000);
  // Even doubling overflows 64 bits here once a word reaches 2^63, with a modulus that is not a
  // power of two, so plain wrapping would give wrong words.
  HoldAndCatch<std::uint64_t>(Lcg(2, 0, 18446744073709551556u), {1}, 3000);  // 2^64 - 59
  HoldAndCatch<std::uint64_t>(
      Rule{Form::Recursive, Op::Add, 0, 2, {271828183, 1833324378}, 0, 2147483646}, {1, 2}, 3000);
  HoldAndCatch<std::uint64_t>(
      Rule{Form::Recursive, Op::Add, 0, 5, {107374182, 0, 0, 0, 104480}, 0, 2147483646},
      {1, 2, 3, 4, 5}, 3000);
  std::vector<std::uint64_t> start;
  for (std::uint64_t k = 0; k < 55; ++k) start.push_back(k * k * 7919 % 1000000000);
  HoldAndCatch<std::uint32_t>(Lagged(Op::Rsub, 24, 55, 1000000000), start, 3000);
  // Every word of the window is m - 1, so the first sum, 2m - 2, overflows 64 bits and must still
  // come out as m - 2.
  HoldAndCatch<std::uint64_t>(Lagged(Op::Add, 24, 55, 18446744073709551557u),
                              std::vector<std::uint64_t>(55, 18446744073709551556u), 3000);
  // Reuses the first 17 words for the shorter lag. They must be reduced again to lie below the new
  // modulus and fit 16 bits: the last, 16 * 16 * 7919 = 2027264, becomes 28477.
  start.resize(17);
  for (std::uint64_t& w : start) w %= 32767;
  HoldAndCatch<std::uint16_t>(Lagged(Op::Sub, 5, 17, 32767), start, 3000);
}

// Words of 32 bits of a modulus up to 2^31, or of a power of two up to
// 2^32, on every path: the vector path handles them, and a planted word at
// each place of its groups of 8, and past the last whole group, is found
// where the scalar path finds it.
TEST(ModularTest, ThirtyTwoBitCongruentialWordsTakeTheVectorPath) {
  // The rules cover prime and power-of-two moduli, an increment only 399 below its modulus, and
  // modulus 2, where the word stays 1 from the first on.
  for (const Rule& rule :
       {Lcg(16807, 0, 2147483646), Lcg(40692, 2147483000, 2147483398),
        Lcg(1103515245, 12345, 2147483647), Lcg(69069, 1, 4294967295u), Lcg(3, 0, 1)}) {
    SCOPED_TRACE(Modular::NameOf(rule));
    std::vector<std::uint64_t> x{1};
    // One word of window and 1002 to hold: 125 groups of 8, and 2 words left over for the scalar
    // loop.
    for (std::size_t k = 1; k < 1003; ++k) x.push_back(Modular::ValueAt(rule, x.data(), k));
    const std::vector<std::uint32_t> words(x.begin(), x.end());
    Widths::Each([&] {
      auto handled = Widths::Handled(Vector::Kernel::RuleCheck, [&] {
        EXPECT_EQ(Modular::Check<std::uint32_t>(rule).Next(words), std::nullopt);
      });
      // Narrower widths are tested for their answers alone. The bound of 992 is 124 groups of 8,
      // one group fewer than the stream has.
      if (Vector::InUse() >= Vector::Width::Avx2) {
        EXPECT_GE(handled[2], 992u) << "the vector path did the work";
      }
      // Counted from the word after the window, 1 and 8 are the ends of the first group, 9 and 16
      // those of the second, 1000 closes the last, and 1001 and 1002 lie past it.
      for (std::size_t at : {1u, 2u, 8u, 9u, 15u, 16u, 500u, 1000u, 1001u, 1002u}) {
        std::vector<std::uint32_t> planted = words;
        planted[at] ^= 1;
        std::optional<Rules::Break> off = Modular::Check<std::uint32_t>(rule).Next(planted);
        ASSERT_TRUE(off) << at;
        EXPECT_EQ(off->at, at);
        EXPECT_EQ(off->expected, words[at]);
      }
    });
  }
}

// Multiply-with-carry, as its definition gives it: the carry told from the
// first word after the window, in blocks of every size; a planted word is
// caught there with its digit, and the next word predicted.
TEST(ModularTest, MultiplyWithCarryIsHeldFromTheCarryItsFirstWordTells) {
  for (const Rule& rule :
       {Carried(698769069, 1, 4294967295u, false), Carried(18782, 4096, 4294967294u, true),
        Carried(36969, 1, 65535, false), Carried(65535, 3, 65535, true)}) {
    SCOPED_TRACE(Modular::NameOf(rule));
    const std::uint64_t b = rule.largest + 1;
    std::mt19937_64 random(4);
    std::vector<std::uint32_t> words;
    for (std::uint32_t k = 0; k < rule.longLag; ++k) words.push_back(random() % b);
    // The carry must start below the multiplier. Then t is at most a * (b - 1) + a - 1 = a * b -
    // 1, so t / b stays below a at every step, and t fits 64 bits because a < b <= 2^32.
    std::uint64_t carry = random() % rule.a[0];
    for (int k = 0; k < 20001; ++k) {
      const std::uint64_t t = rule.a[0] * words[words.size() - rule.longLag] + carry;
      carry = t / b;
      // With a = 65535 and b = 65536, a lagged word of 2 and a carry of 5 give t = 131075: the new
      // carry is 2 and the digit 3, stored as 65532 by a complementary rule. The carry is the same
      // either way.
      words.push_back(static_cast<std::uint32_t>(rule.complementary ? b - 1 - t % b : t % b));
    }
    const std::uint32_t next = words.back();
    words.pop_back();
    for (std::size_t block : {1u, 7u, 5000u, 100000u}) {
      Modular::Check<std::uint32_t> check(rule);
      for (std::size_t k = 0; k < words.size(); k += block) {
        std::span<const std::uint32_t> part(words.data() + k, std::min(block, words.size() - k));
        ASSERT_EQ(check.Next(part), std::nullopt) << block << " at " << k;
      }
      EXPECT_EQ(check.Predicted(), next);
    }
    std::vector<std::uint32_t> planted = words;
    // Far past the first word after the window, since a change to that one could be read as
    // telling another carry.
    const std::size_t at = words.size() - 100;
    planted[at] ^= 1;
    std::optional<Rules::Break> off = Modular::Check<std::uint32_t>(rule).Next(planted);
    ASSERT_TRUE(off);
    EXPECT_EQ(off->at, at);
    EXPECT_EQ(off->expected, words[at]);
  }
}

// Two halves, as Marsaglia published them: z = 36969 (z & 65535) + (z >>
// 16), w likewise with 18000, the word (z << 16) + (w & 65535).
TEST(ModularTest, TwoHalvesAreEachHeldToTheirOwnCarry) {
  const Rule pair = Halves(36969, 18000);
  // Each state packs a carry above a 16-bit digit: z starts with carry 5530 and digit 21989. Both
  // are stepped before the first word, so these digits are not in the stream.
  std::uint64_t z = 362436069, w = 521288629;
  std::vector<std::uint32_t> words;
  for (int k = 0; k < 5001; ++k) {
    z = 36969 * (z & 65535) + (z >> 16);
    w = 18000 * (w & 65535) + (w >> 16);
    // The cast drops z's carry, which the shift moved to bit 32 and up, and leaves z's digit above
    // w's.
    words.push_back(static_cast<std::uint32_t>((z << 16) + (w & 65535)));
  }
  const std::uint32_t next = words.back();
  words.pop_back();
  for (std::size_t block : {1u, 3u, 5000u}) {
    Modular::Check<std::uint32_t> check(pair);
    for (std::size_t k = 0; k < words.size(); k += block) {
      std::span<const std::uint32_t> part(words.data() + k, std::min(block, words.size() - k));
      ASSERT_EQ(check.Next(part), std::nullopt) << block << " at " << k;
    }
    EXPECT_EQ(check.Predicted(), next);
  }
  // Either flip must be reported with the whole 32-bit word as expected, not just the half that
  // broke.
  for (std::uint32_t flip : {1u, 1u << 16}) {  // the low half, the high half
    std::vector<std::uint32_t> planted = words;
    planted[4000] ^= flip;
    std::optional<Rules::Break> off = Modular::Check<std::uint32_t>(pair).Next(planted);
    ASSERT_TRUE(off);
    EXPECT_EQ(off->at, 4000u);
    EXPECT_EQ(off->expected, words[4000]);
  }
  EXPECT_EQ(Modular::BitsOf(pair), 32u);
}

// The top bits of a state: the state told from the first three words,
// over 2^16 to 2^32 hidden bits, in blocks of every size; a planted word
// is caught with what the state gives there, and a window that no state
// gives breaks the rule at the word after it.
TEST(ModularTest, TheTopBitsOfAStateAreHeldFromTheStateTheirFirstWordsTell) {
  for (const char* text :
       {"lcg,25214903917,11,mod2^48,shift17", "lcg,44485709377909,0,mod2^48,shift16",
        "lcg,6364136223846793005,1442695040888963407,mod2^64,shift32",
        "lcg,25214903917,11,mod2^48,shift26"}) {
    SCOPED_TRACE(text);
    const Rule rule = *Modular::Parse(text);
    std::uint64_t x = 0x123456789ABull & rule.largest;
    std::vector<std::uint32_t> words;
    for (int k = 0; k < 5001; ++k) {
      // Masking stands for the modulus because largest is 2^K - 1. The 64-bit product may wrap
      // without harm, since 2^K divides 2^64.
      x = (rule.a[0] * x + rule.increment) & rule.largest;
      words.push_back(static_cast<std::uint32_t>(x >> rule.shift));
    }
    const std::uint32_t next = words.back();
    words.pop_back();
    for (std::size_t block : {1u, 2u, 1000u, 5000u}) {
      Modular::Check<std::uint32_t> check(rule);
      for (std::size_t k = 0; k < words.size(); k += block) {
        std::span<const std::uint32_t> part(words.data() + k, std::min(block, words.size() - k));
        ASSERT_EQ(check.Next(part), std::nullopt) << block << " at " << k;
      }
      EXPECT_EQ(check.Predicted(), next);
    }
    // A Check can also start in mid-stream from a window handed to it. Words 100 to 102 tell the
    // state, and the 4897 from 103 on run to the end of the 5000.
    Modular::Check<std::uint32_t> given(rule, std::span(words.data() + 100, 3));
    EXPECT_EQ(given.Next(std::span(words.data() + 103, 4897)), std::nullopt);
    std::vector<std::uint32_t> planted = words;
    planted[2500] ^= 1;
    std::optional<Rules::Break> off = Modular::Check<std::uint32_t>(rule).Next(planted);
    ASSERT_TRUE(off);
    EXPECT_EQ(off->at, 2500u);
    EXPECT_EQ(off->expected, words[2500]);
    planted = words;
    // Three words show more bits than the state has, at the least 3 * 22 = 66 against 48 with
    // shift 26, so few windows come from any state. The break falls on word 3, the first after the
    // window, and no expected value is compared.
    planted[1] ^= 1;
    off = Modular::Check<std::uint32_t>(rule).Next(planted);
    ASSERT_TRUE(off);
    EXPECT_EQ(off->at, 3u) << "no state gives the window";
  }
}

}  // namespace
