#include "check/Division.h"

namespace Division {
namespace {

std::uint32_t MulHigh(std::uint32_t x, const Divisor& d) {
  std::uint32_t t = (x * d.m) >> 16;
  return (d.kind == Divisor::Kind::MulHighAdd ? t + ((x - t) >> 1) : t) >> d.shift;
}

// A product that floors like x div d at every multiple of d, and just below
// it, floors like it everywhere, as both are monotonic.
bool FloorsLike(std::uint32_t d, const Divisor& q) {
  for (std::uint32_t x = d; x < 65536; x += d) {
    if (MulHigh(x, q) != x / d || MulHigh(x - 1, q) != (x - 1) / d) return false;
  }
  return MulHigh(65535, q) == 65535 / d;
}

}  // namespace

Divisor Exact(std::uint32_t d) {
  if (d == 1) return Divisor{Divisor::Kind::Identity, 0, 0};
  if (d >= 65536) return Divisor{Divisor::Kind::Zero, 0, 0};  // m = 0
  for (int shift = 0; shift < 16; ++shift) {
    std::uint64_t m = ((std::uint64_t{1} << (16 + shift)) + d - 1) / d;
    if (m > 65535) break;
    Divisor q{Divisor::Kind::MulHigh, static_cast<std::uint16_t>(m), shift};
    if (FloorsLike(d, q)) return q;
  }
  // Otherwise the multiplier of 2^(16 + bits) / d, rounded up, less its
  // 17th bit, which the added half of x - t stands for.
  int bits = 0;
  while ((std::uint32_t{1} << bits) < d) ++bits;
  std::uint64_t m = (std::uint64_t{65536} * ((std::uint64_t{1} << bits) - d)) / d + 1;
  Divisor q{Divisor::Kind::MulHighAdd, static_cast<std::uint16_t>(m), bits - 1};
  return m <= 65535 && FloorsLike(d, q) ? q : Divisor{Divisor::Kind::None, 0, 0};
}

}  // namespace Division
