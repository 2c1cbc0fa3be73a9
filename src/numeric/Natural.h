// Natural numbers of any size, as far as the search for a modulus needs
// them: a determinant of words is hundreds of bits long, and the modulus
// is the greatest common divisor of several. The determinant itself is
// taken modulo primes below 2^31, in 64-bit arithmetic. A number is made from its
// residues modulo primes (Garner's mixed radix), compared, subtracted,
// and the divisor found by the binary algorithm, which needs nothing but
// shifts and subtractions.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "numeric/Modulo.h"

class Natural {
 public:
  Natural() = default;  // 0
  explicit Natural(std::uint32_t v);

  // The number below the product of the primes that has the residues
  // given modulo them (distinct primes below 2^31).
  static Natural OfResidues(std::span<const std::uint32_t> residues,
                            std::span<const std::uint32_t> primes);

  bool IsZero() const { return limbs_.empty(); }
  // The number, where it is below 2^128.
  std::optional<Modulo::Wide> Narrow() const;

  // this = this * m + a.
  void MulAdd(std::uint32_t m, std::uint32_t a);
  // this - b, where b is not above this.
  Natural& operator-=(const Natural& b);
  friend std::strong_ordering operator<=>(const Natural& a, const Natural& b);
  friend bool operator==(const Natural& a, const Natural& b) = default;

  friend Natural Gcd(Natural a, Natural b);

 private:
  // The bits below the lowest 1 (of a number not 0), shifted away.
  unsigned TrailingZeros() const;
  void ShiftRight(unsigned bits);
  void ShiftLeft(unsigned bits);
  void Trim();

  std::vector<std::uint32_t> limbs_;  // the lowest first, no leading zeros
};

// An integer below 2^64 in size, by its sign and its size: a word, or the
// difference of two words.
struct Signed {
  bool negative;
  std::uint64_t size;
  static Signed Difference(std::uint64_t a, std::uint64_t b) {
    return a >= b ? Signed{false, a - b} : Signed{true, b - a};
  }
};

// The size of the determinant of a square of n rows of such integers, row
// after row, n at most 9: from the determinant modulo 20 primes below
// 2^31, whose product passes twice the largest such determinant.
Natural DeterminantSize(std::span<const Signed> square, std::size_t n);
