#include "generators/Xor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "support/Widths.h"

namespace {

TEST(XorRule, ReadsAndWritesItsText) {
  const std::optional<Xor::Rule> gfsr4 = Xor::Parse("xor,471,1586,6988,9689,32");
  ASSERT_TRUE(gfsr4);
  EXPECT_EQ(gfsr4->lags, (std::vector<std::uint32_t>{471, 1586, 6988, 9689}));
  EXPECT_EQ(gfsr4->mask, 0xFFFFFFFFu);
  EXPECT_EQ(Xor::NameOf(*gfsr4), "xor,471,1586,6988,9689,32");
  const std::optional<Xor::Rule> low = Xor::Parse("xor,3,5,8,64,mask3");
  ASSERT_TRUE(low);
  EXPECT_EQ(low->mask, 3u);
  EXPECT_EQ(Xor::NameOf(*low), "xor,3,5,8,64,mask3");
  for (const char* bad : {"xor,5,3,8,32", "xor,3,3,8,32", "xor,0,3,32", "xor,3,5,65", "xor,3,5,0",
                          "xor,3,5,16,mask65536", "xor,3,5,16,mask0", "xor,32", "xor,1,1048577,32",
                          "add,1,2,3,32", "xor,1,2,+3,32", "xor,,2,3,32"}) {
    EXPECT_FALSE(Xor::Parse(bad)) << bad;
  }
}

// Words of the rule in 32 bits, from a random window.
std::vector<std::uint32_t> Words(const Xor::Rule& rule, std::size_t n) {
  std::mt19937 random(3);
  std::vector<std::uint32_t> w(n);
  for (std::size_t k = 0; k < n; ++k) {
    if (k < Xor::WindowOf(rule)) {
      w[k] = random();
      continue;
    }
    for (std::uint32_t lag : rule.lags) w[k] ^= w[k - lag];
  }
  return w;
}

// The lags read in three pairs d apart (4 or 7 serve alike) and the one
// left one by one: every lag read once; three lags have no pairs worth a
// pass.
TEST(XorRule, ReadsTheLagsInPairsWherePairsPay) {
  const std::vector<std::uint32_t> lags{5, 9, 12, 16, 19, 23, 30};
  const Xor::Reading paired = Xor::ReadingOf(lags);
  EXPECT_EQ(paired.pairs.size(), 3u);
  EXPECT_EQ(paired.singles.size(), 1u);
  std::vector<std::size_t> read = paired.singles;
  for (std::size_t a : paired.pairs) {
    read.push_back(a);
    read.push_back(a + paired.apart);
  }
  std::sort(read.begin(), read.end());
  EXPECT_EQ(read, std::vector<std::size_t>(lags.begin(), lags.end()));
  const Xor::Reading few = Xor::ReadingOf({3, 7, 10});
  EXPECT_EQ(few.apart, 0u);
  EXPECT_EQ(few.singles, (std::vector<std::size_t>{3, 7, 10}));
}

// In blocks of every size, smaller than the window among them (a check
// that took a block within its first window for a break once named the
// first word after it), and with the vector kernel doing the work where
// the path has it: every planted word is found, and the next word told;
// of lags read one by one and in pairs.
TEST(XorRule, FindsEachPlantedWordInBlocksOfAnySizeOnEveryPath) {
  for (const char* text : {"xor,3,7,10,32", "xor,5,9,12,16,19,23,30,32"}) {
    SCOPED_TRACE(text);
    const Xor::Rule rule = *Xor::Parse(text);
    const std::vector<std::uint32_t> clean = Words(rule, 5000);
    std::uint32_t next = 0;
    for (std::uint32_t lag : rule.lags) next ^= clean[5000 - lag];
    Widths::Each([&] {
      for (std::size_t block : {1, 4, 9, 10, 11, 64, 1000, 5000}) {
        for (std::size_t at : {30, 31, 500, 4999}) {
          std::vector<std::uint32_t> w = clean;
          w[at] ^= 1u << 20;
          Xor::Check<std::uint32_t> check(rule);
          std::optional<Rules::Break> found;
          auto handled = Widths::Handled(Vector::Kernel::RuleCheck, [&] {
            for (std::size_t k = 0; k < w.size() && !found; k += block) {
              found = check.Next(std::span(w.data() + k, std::min(block, w.size() - k)));
            }
          });
          ASSERT_TRUE(found) << block << " " << at;
          EXPECT_EQ(found->at, at);
          EXPECT_EQ(found->expected, clean[at]);
          if (block == 5000 && at == 4999 && Vector::InUse() >= Vector::Width::Avx2) {
            EXPECT_GT(handled[2], 4000u);
          }
        }
        Xor::Check<std::uint32_t> check(rule);
        for (std::size_t k = 0; k < clean.size(); k += block) {
          ASSERT_FALSE(check.Next(std::span(clean.data() + k, std::min(block, clean.size() - k))));
        }
        EXPECT_EQ(check.Predicted(), next);
      }
    });
  }
}

// A mask holds its bits alone: a word off in another bit passes, one off
// in the mask's does not, and the word expected keeps the other bits read.
TEST(XorRule, AMaskHoldsItsBitsAlone) {
  const Xor::Rule rule = *Xor::Parse("xor,3,7,10,32,mask255");
  std::vector<std::uint32_t> w = Words(*Xor::Parse("xor,3,7,10,32"), 200);
  w[100] ^= 0x100;
  Xor::Check<std::uint32_t> passes(rule);
  EXPECT_FALSE(passes.Next(w));
  const std::uint32_t read = w[150] ^= 0x101;
  Xor::Check<std::uint32_t> fails(rule);
  const std::optional<Rules::Break> found = fails.Next(w);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->at, 150u);
  EXPECT_EQ(found->expected, read ^ 1);
}

}  // namespace
