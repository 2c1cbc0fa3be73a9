#include "generators/Scrambled.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

// Each published output function's inverse undoes it, in its width, and
// the mix of splitmix64 is its published one (its first word of seed 0).
TEST(Scrambled, EachOutputFunctionIsInvertedInItsWidth) {
  std::mt19937_64 random(9);
  for (std::uint32_t bits : {32u, 64u}) {
    for (const Scrambled::Function& f : Scrambled::PublishedOf(bits)) {
      for (int k = 0; k < 1000; ++k) {
        const std::uint64_t x = random() >> (64 - bits);
        const std::uint64_t word = Scrambled::Forward(f, x);
        EXPECT_LE(word, bits == 64 ? ~std::uint64_t{0} : 0xFFFFFFFFu);
        ASSERT_EQ(Scrambled::Inverse(f, word), x) << Scrambled::NameOf(f);
      }
    }
  }
  const Scrambled::Function mix{Scrambled::Output::SplitMix64, 0, 64};
  EXPECT_EQ(Scrambled::Forward(mix, 0x9e3779b97f4a7c15), 0xe220a8397b1dcdafu);
}

TEST(Scrambled, ReadsAndWritesItsText) {
  for (const char* text : {"splitmix64:lcg,1,11400714819323198485,mod2^64", "starstar:xor,1,3,64",
                           "starstar:xor,1,3,32", "star,2685821657736338717:xor,1,3,64"}) {
    const std::optional<Scrambled::Rule> rule = Scrambled::Parse(text);
    ASSERT_TRUE(rule) << text;
    EXPECT_EQ(Scrambled::NameOf(*rule), text);
  }
  // A state that does not fill the width, an even multiplier, a width the
  // function has not, and no function: none of them a rule.
  for (const char* bad :
       {"splitmix64:lcg,1,7,mod2^63", "star,4:xor,1,3,64", "splitmix64:xor,1,3,32",
        "starstar:xor,1,3,16", "mix:xor,1,3,64", "starstar:lcg,5,1,mod2^64,shift32", "starstar:"}) {
    EXPECT_FALSE(Scrambled::Parse(bad)) << bad;
  }
}

// splitmix64's words held to their Weyl sequence: the next word told, and
// a planted word found with the word that belongs there.
TEST(Scrambled, HoldsTheWordsToTheirStatesRule) {
  const Scrambled::Rule rule = *Scrambled::Parse("splitmix64:lcg,1,11400714819323198485,mod2^64");
  std::vector<std::uint64_t> words;
  for (std::uint64_t x = 7, k = 0; k < 1001; ++k) {
    x += 11400714819323198485u;
    words.push_back(Scrambled::Forward(rule.out, x));
  }
  const std::uint64_t next = words.back();
  words.pop_back();
  Scrambled::Check<std::uint64_t> check(rule, std::span(words.data(), 1));
  EXPECT_FALSE(check.Next(std::span(words.data() + 1, 999)));
  EXPECT_EQ(check.Predicted(), next);
  const std::uint64_t planted = words[500];
  words[500] ^= 1;
  Scrambled::Check<std::uint64_t> caught(rule);
  const std::optional<Rules::Break> found = caught.Next(words);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->at, 500u);
  EXPECT_EQ(found->expected, planted);
}

}  // namespace
