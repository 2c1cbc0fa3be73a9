// The rule of a stream's words from the linear view of its bits: each
// linear bit follows its minimal polynomial, so the least common multiple
// of theirs is a polynomial that all of them follow, and so the words, xor
// for xor, in those bits. Its terms are the lags of an xor rule
// (generators/Xor) of the linear bits: all of the width where every bit is
// linear (the Mersenne Twister's 134 lags), a mask of them where only some
// are (the low bits of a sum of linear words).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "generators/Xor.h"
#include "identify/Linear.h"

namespace LinearRule {

// A rule found, the polynomial's degree, and where it holds: from word
// `from` (counted from 0, the first after its window) on, and the word it
// gives next in its bits.
struct Found {
  Xor::Rule rule;
  std::uint64_t degree;
  std::uint64_t from;
  std::uint64_t next;
};

// The rule of the bits of the mask, from their recurrences (each[b] of
// bit b), in the width given; none where the polynomial has a lag past
// Xor::kLongestLag.
std::optional<Xor::Rule> Of(const std::vector<Linear::Recurrence>& each, std::uint64_t mask,
                            std::uint32_t bits, std::uint64_t& degree);

// The rule of the linear bits of the words (the mask `linear`), from
// their recurrences, held to every one of the words: none where no bit is
// linear, or where the rule breaks, or where too few words past its
// window hold it (64 words and 128 bits at least).
std::optional<Found> Search(const std::vector<std::uint64_t>& words,
                            const std::vector<Linear::Recurrence>& each, std::uint64_t linear,
                            std::uint32_t bits);

// The mask of the bits whose order, in n bits, is far enough below n / 2
// to be no random bits'.
std::uint64_t LinearBitsOf(const std::vector<Linear::Recurrence>& each, std::size_t n);

}  // namespace LinearRule
