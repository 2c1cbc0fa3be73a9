// The linear view of a stream: the shortest linear recurrence over GF(2)
// that gives a sequence of bits (its linear complexity, by the algorithm
// of Berlekamp and Massey). A bit of the words of a lagged-Fibonacci
// generator is such a recurrence of low order, as is every bit of a
// generator linear over GF(2) (the Mersenne Twister's, of order 19937);
// the bits of a good generator are not, and a sequence of n random bits
// has an order of about n / 2.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Linear {

// The bits, 64 to a word, bit k of the sequence in bit k % 64 of word
// k / 64; a polynomial's coefficient of x^i likewise in bit i.
using Bits = std::vector<std::uint64_t>;

// The bits of each bit's sequence the linear view takes at most: twice an
// order of 135,000 and a little more, which tells the low bits of a
// 48-bit congruential generator (of orders 65537 and 131073) and the sum
// of two linear generators of the Mersenne Twister's order 19937.
constexpr std::size_t kMostBits = 272000;
// An order this far from half the bits is no random bits' order: random
// bits come so far once in about 2^40 sequences. Below half the bit is
// linear; above it, it is not random either (a counter's high bit).
constexpr std::uint64_t kFromHalf = 20;

// Whether an order, in n bits, is far enough below their half to be no
// random bits': the bit is linear, and its recurrence told.
constexpr bool IsLinear(std::uint64_t order, std::size_t n) { return order + kFromHalf <= n / 2; }

struct Recurrence {
  std::uint64_t order;
  // The connection polynomial, 1 + c1 x + ... + cL x^L for the order L,
  // in order / 64 + 1 words: s[k] is the sum of c_i s[k - i] for every k
  // from the order on.
  Bits polynomial;
};

// The powers of the connection polynomial's terms other than 1, lowest
// first.
std::vector<std::uint32_t> TapsOf(const Recurrence& r);

// The shortest recurrence of the first n bits.
Recurrence Shortest(const Bits& bits, std::size_t n);

// Bit b of each of the first n words, packed.
Bits BitOf(const std::vector<std::uint64_t>& words, std::uint32_t b, std::size_t n);

// The shortest recurrence of the first n bits of each bit of the words
// below `bits`, the bits on threads of their own.
std::vector<Recurrence> ShortestOfEach(const std::vector<std::uint64_t>& words, std::uint32_t bits,
                                       std::size_t n);

// The base-10 logarithm of the chance that n random bits have an order at
// least as far from n / 2 as the one given: about 2^(-2d) for an order d
// from it on either side, and 0 (certainty) at it.
double Log10ChanceOfOrder(std::uint64_t order, std::size_t n);

}  // namespace Linear
