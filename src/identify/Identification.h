// What an identification of a stream found: the constant, the rule of
// the family or a modular rule it follows, a shuffle, the linear view of
// each of its bits and the xor rule of the linear ones, or a scrambled
// state's rule; each engine of identify/Engines records its own part.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "identify/Linear.h"
#include "identify/LinearRule.h"
#include "identify/RuleSearch.h"
#include "identify/Shuffled.h"
#include "identify/Unscrambled.h"

namespace Identify {

// The words an identification reads unless -n says otherwise, and the
// fewest it decides from: a rule search of lags up to 936 and a linear
// view that tells orders up to 480.
constexpr std::uint64_t kDefaultWords = 1000000;
constexpr std::uint64_t kFewestWords = 1000;
// The linear view's most bits of each bit, and how far from half an order
// is no random bits' (identify/Linear).
constexpr std::size_t kLinearBits = Linear::kMostBits;
constexpr std::uint64_t kFromHalf = Linear::kFromHalf;
// The words kept, 8 bytes each, whatever the stream's length: its first
// ones, searched for a rule and its linear view, and then, as the rest
// goes by, its last ones, searched again where the rule of the first
// breaks. The rest is held to the rule found as it goes by.
constexpr std::size_t kKept = std::size_t{1} << 22;

struct Bit {
  std::uint32_t bit;
  Linear::Recurrence recurrence;
  bool linear;         // far below half the bits
  bool aboveRandom;    // far above half the bits
  double log10Chance;  // of an order so far from half in random bits
};

struct Identification {
  std::uint64_t words;
  bool cut;            // the stream held more than the words read (-n, or its default)
  std::uint32_t bits;  // of the largest word
  // Where every word is the same: that word; no rule or linear bit is
  // then sought.
  std::optional<std::uint64_t> constant;
  std::uint32_t longestTried;  // the longest lag the rule search tried
  std::optional<RuleSearch::Found> rule;
  // Where no exact rule modulo 2^bits holds, one modulo another number.
  std::optional<RuleSearch::ModularFound> modular;
  // The rule or the modulus was found in the last words kept and held by
  // all of them: it may have held from before them, which no word kept
  // tells; its first word is then the first of them after the window.
  bool fromTheKeptOnly;
  // Where no rule holds: a published generator's words in another order,
  // among the first words.
  std::optional<Shuffled::Found> shuffled;
  std::size_t linearBits;  // of each bit's sequence, from the stream's start
  std::vector<Bit> view;   // each bit of the width, the lowest first
  // Where no rule above holds: the xor rule of the linear bits' words,
  // from their view; or a published output function's state and its rule.
  std::optional<LinearRule::Found> linearRule;
  std::optional<Unscrambled::Found> scrambled;
};

}  // namespace Identify
