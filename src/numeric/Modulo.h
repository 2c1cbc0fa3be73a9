// Arithmetic modulo any number m from 2 to 2^64, for the rules modulo a
// number and their search: a product of two words is below 2^128, so it is
// carried in 128 bits (GCC's and Clang's unsigned __int128, which every
// build here has). A modulus is held as m - 1, the largest word below it,
// which fits 64 bits however large m is.
#pragma once

#include <cassert>
#include <cstdint>
#include <optional>

namespace Modulo {

__extension__ typedef unsigned __int128 Wide;

// The modulus of the largest word below it.
constexpr Wide Of(std::uint64_t largest) { return Wide{largest} + 1; }

// v mod m.
constexpr std::uint64_t Reduced(Wide v, Wide m) { return static_cast<std::uint64_t>(v % m); }

// a * b + c mod m.
constexpr std::uint64_t MulAdd(std::uint64_t a, std::uint64_t b, std::uint64_t c, Wide m) {
  return Reduced(Wide{a} * b + c, m);
}

// The greatest common divisor, gcd(0, 0) = 0.
Wide Gcd(Wide a, Wide b);

// The inverse of a modulo m, where a and m are coprime.
std::optional<std::uint64_t> Inverse(std::uint64_t a, Wide m);

// Whether m is a prime: exact for every m below 2^64 (the deterministic
// Miller-Rabin test with the first twelve primes as bases).
bool IsPrime(std::uint64_t m);

// An exact test of whether m divides a number of type U (64 or 128 bits),
// by two multiplications and no division: m = 2^t * o with o odd; v is a
// multiple of m where its low t bits are 0 and (v >> t) times the inverse
// of o modulo 2^bits is at most (2^bits - 1) / o (multiplication by the
// inverse maps the multiples of o, and only they, to 0 to that bound).
template <typename U>
class Divisor {
 public:
  // Newton's iteration doubles the good low bits of an odd number's
  // inverse each step: o is its own inverse to 3 bits, 7 steps reach 128.
  explicit Divisor(U m) {
    assert(m >= 2 && "a modulus of at least 2");
    while ((m & 1) == 0) m >>= 1, ++shift_;
    low_ = (U{1} << shift_) - 1;
    U x = m;
    for (int i = 0; i < 7; ++i) x *= 2 - m * x;
    assert(static_cast<U>(x * m) == 1 && "the odd part's inverse");
    inverse_ = x;
    most_ = static_cast<U>(~U{0}) / m;
  }
  bool Divides(U v) const {
    if ((v & low_) != 0) return false;
    return static_cast<U>((v >> shift_) * inverse_) <= most_;
  }

 private:
  U low_;  // the low t bits
  unsigned shift_ = 0;
  U inverse_, most_;
};

}  // namespace Modulo
