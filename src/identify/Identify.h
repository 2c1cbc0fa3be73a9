// The identification of a stream (--identify): the rule of the family it
// follows, if any, and the linear view of each of its bits, from the
// words alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "identify/Linear.h"
#include "identify/RuleSearch.h"

namespace Identify {

// The words an identification reads unless -n says otherwise, and the
// fewest it decides from: a rule search of lags up to 936 and a linear
// view that tells orders up to 480.
constexpr std::uint64_t kDefaultWords = 1000000;
constexpr std::uint64_t kFewestWords = 1000;
// The bits of each bit's sequence the linear view takes: twice an order of
// 19937 (the Mersenne twister's) and a little more.
constexpr std::size_t kLinearBits = 40000;
// An order this far below half the bits is linear: random bits come so
// low once in about 2^40 sequences.
constexpr std::uint64_t kBelowHalf = 20;

struct Bit {
  std::uint32_t bit;
  Linear::Recurrence recurrence;
  bool linear;
  double log10Chance;  // of an order so low in random bits
};

struct Identification {
  std::uint64_t words;
  std::uint32_t bits;          // of the largest word
  std::uint32_t longestTried;  // the longest lag the rule search tried
  std::optional<RuleSearch::Found> rule;
  // Where no rule modulo 2^bits holds, one modulo another number.
  std::optional<RuleSearch::Modular> modular;
  std::size_t linearBits;  // of each bit's sequence
  std::vector<Bit> view;   // each bit of the width, the lowest first
};

// The identification of the words, at least kFewestWords of them.
Identification Of(const std::vector<std::uint64_t>& words);

}  // namespace Identify
