// The search for the rule a stream follows: every operation of the family,
// every pair of lags up to a bound, exactly, with a carry or loosely, in
// the width of the largest word. A wrong candidate fails within a word or
// two, so the search is cheap; it stops at the first rule that holds, the
// longer lag ascending, then the shorter.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "generators/Modular.h"
#include "generators/Rule.h"

namespace RuleSearch {

// The longest lag tried: that of the longest rule in common use (a
// generalised feedback register of lags 418 and 1279).
constexpr std::uint32_t kLongestLag = 1279;
// The fewest words a rule must give, beyond its window, to be found: a
// wrong rule holds for a word by chance once in 2^bits at most (twice for
// a loose one), so a rule is also held to at least kEvidence bits of it.
constexpr std::uint64_t kFewestHeld = 64;
constexpr std::uint64_t kEvidence = 128;

struct Found {
  Rules::Rule rule;
  std::uint64_t from;     // the first word the rule gives, counted from 0; all later follow
  std::uint64_t exactly;  // of the words from there, those that are its value exactly
  std::uint64_t next;     // the word it gives after the last (loose: before the one off)
};

// A rule modulo a number that is no power of two (a decimal modulus such
// as 10^9, or 2^31 - 1), of two lags or congruential: the first word it
// gives, counted from 0, and the word it gives next.
struct ModularFound {
  Modular::Rule rule;
  std::uint64_t from;
  std::uint64_t next;
};

// The words' width, from the largest: 1 to 64 bits.
std::uint32_t WidthOf(const std::vector<std::uint64_t>& words);

// The first rule of lags up to longest that the words follow, to their end.
std::optional<Found> Search(const std::vector<std::uint64_t>& words, std::uint32_t bits,
                            std::uint32_t longest = kLongestLag);

// The first such rule of lags up to longest, of a modulus above the
// largest word, where the words are below 2^62.
std::optional<ModularFound> SearchModulus(const std::vector<std::uint64_t>& words,
                                          std::uint32_t longest = kLongestLag);

// The rule of the lags and operation of a loose or carrying rule found,
// exact modulo a number that is no power of two, where it holds from the
// same word or before: a loose rule modulo 2^bits is what a subtraction
// modulo 2^bits - 1 looks like there.
std::optional<ModularFound> ExactModulusOf(const Found& f, const std::vector<std::uint64_t>& words);

// The longest lag a search of n words in the width can try.
std::uint32_t LongestTried(std::size_t n, std::uint32_t bits, std::uint32_t longest = kLongestLag);

}  // namespace RuleSearch
