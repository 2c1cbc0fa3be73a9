// The search for a congruential rule that a stream follows with the whole
// state in each word: x[k] = a * x[k-1] + c mod m, or a multiple recursive
// rule x[k] = a1 * x[k-1] + ... + aj * x[k-j] mod p of order 2 to 8, p a
// prime. Neither the modulus nor the multipliers are known: for a rule of
// order j, any j + 1 vectors of j + 1 consecutive words are dependent
// modulo the modulus, so the determinant of each such square of words is a
// multiple of it, and the greatest common divisor of a dozen of them is
// the modulus itself (for the congruential generator the squares are of
// the words' differences, t[k] = x[k+1] - x[k], whose determinant is the
// published t[k+2] t[k] - t[k+1]^2). The multipliers then follow from a
// few words by linear algebra modulo m, and the rule is held to every
// word, back from the end, as the rules of the family are.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "identify/RuleSearch.h"

namespace Congruential {

// The first rule, the congruential one first and then the recursive ones
// by order, that the words follow to their end, from the first word it
// gives; held by enough words past those it was found from to carry
// RuleSearch::kEvidence bits.
std::optional<RuleSearch::ModularFound> Search(const std::vector<std::uint64_t>& words);

}  // namespace Congruential
