// The search for a state that a published output function scrambles
// (generators/Scrambled): each function's inverse applied to the words,
// and the words unscrambled searched for a Weyl sequence, x[k] = x[k-1] +
// gamma (splitmix64's state, of any odd gamma), or for a rule linear over
// GF(2) in every bit (xoshiro's and xorshift's states). A cheap test of
// one bit comes first, so that the words of a good generator cost little.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "generators/Scrambled.h"

namespace Unscrambled {

// The rule found, the degree of a linear state's polynomial (0 for a Weyl
// sequence), the first word it gives, counted from 0, and its next word.
struct Found {
  Scrambled::Rule rule;
  std::uint64_t degree;
  std::uint64_t from;
  std::uint64_t next;
};

std::optional<Found> Search(const std::vector<std::uint64_t>& words, std::uint32_t bits);

}  // namespace Unscrambled
