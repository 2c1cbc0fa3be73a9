// The linear view of a stream: the shortest linear recurrence over GF(2)
// that gives a sequence of bits (its linear complexity, by the algorithm
// of Berlekamp and Massey). A bit of the words of a lagged-Fibonacci
// generator is such a recurrence of low order; the bits of a good
// generator are not, and a sequence of n random bits has an order of about
// n / 2.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Linear {

// The bits, 64 to a word, bit k of the sequence in bit k % 64 of word
// k / 64.
using Bits = std::vector<std::uint64_t>;

struct Recurrence {
  std::uint64_t order;
  // The powers of the connection polynomial's terms other than 1, lowest
  // first: s[k] is the sum of s[k - p] over them. Kept only for an order of
  // at most kTapsKept.
  std::vector<std::uint32_t> taps;
};

constexpr std::uint64_t kTapsKept = 65536;

// The shortest recurrence of the first n bits.
Recurrence Shortest(const Bits& bits, std::size_t n);

// Bit b of each word, packed.
Bits BitOf(const std::vector<std::uint64_t>& words, std::uint32_t b, std::size_t n);

// The base-10 logarithm of the chance that n random bits have an order at
// least as far from n / 2 as the one given: about 2^(-2d) for an order d
// from it on either side, and 0 (certainty) at it.
double Log10ChanceOfOrder(std::uint64_t order, std::size_t n);

}  // namespace Linear
