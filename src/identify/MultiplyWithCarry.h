// The search for a multiply-with-carry rule: t = a x[k-r] + c, each word
// the digit t mod b (or b - 1 less it) and the carry t div b going on. An
// MWC is a Lehmer generator modulo a b^r - 1 whose output is its state's
// low digit, so nothing in the words is linear as they stand; but once a
// is guessed the carry follows from the next word, and a few words more
// confirm or refute the guess. The multipliers tried are the published
// ones of the words' base, and for a base of 2^16 and lag 1 every one, in
// words of 16 bits and in each half of words of 32.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "identify/RuleSearch.h"

namespace MultiplyWithCarry {

// The first such rule that the words follow to their end, from the first
// word it gives; held by enough words to carry RuleSearch::kEvidence bits.
std::optional<RuleSearch::ModularFound> Search(const std::vector<std::uint64_t>& words);

}  // namespace MultiplyWithCarry
