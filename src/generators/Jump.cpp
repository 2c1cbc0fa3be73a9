#include "generators/Jump.h"

namespace Jump {
namespace {

// A polynomial in t of degree below 55, reduced by t^55 = t^31 + 1.
struct Poly {
  std::uint16_t c[kLength];
};

Poly Times(const Poly& a, const Poly& b) {
  std::uint16_t p[2 * kLength - 1] = {};
  for (std::uint32_t i = 0; i < kLength; ++i) {
    if (a.c[i] == 0) continue;
    for (std::uint32_t j = 0; j < kLength; ++j) {
      p[i + j] = static_cast<std::uint16_t>(p[i + j] + std::uint32_t{a.c[i]} * b.c[j]);
    }
  }
  for (std::uint32_t d = 2 * kLength - 2; d >= kLength; --d) {
    p[d - kShortLag] = static_cast<std::uint16_t>(p[d - kShortLag] + p[d]);
    p[d - kLength] = static_cast<std::uint16_t>(p[d - kLength] + p[d]);
  }
  Poly r;
  for (std::uint32_t i = 0; i < kLength; ++i) r.c[i] = p[i];
  return r;
}

// t^k reduced.
Poly Power(std::uint64_t k) {
  Poly r{}, t{};
  r.c[0] = 1;
  t.c[1] = 1;
  for (; k > 0; k >>= 1) {
    if (k & 1) r = Times(r, t);
    t = Times(t, t);
  }
  return r;
}

}  // namespace

void Ahead(std::uint16_t (&w)[kLength], std::uint64_t k) {
  if (k == 0) return;
  // The window and the 54 values after it: x(m + c) for every m and c
  // below 55.
  std::uint16_t x[2 * kLength - 1];
  for (std::uint32_t m = 0; m < kLength; ++m) x[m] = w[m];
  for (std::uint32_t m = kLength; m < 2 * kLength - 1; ++m) {
    x[m] = static_cast<std::uint16_t>(x[m - kShortLag] + x[m - kLength]);
  }
  Poly p = Power(k);
  for (std::uint32_t m = 0; m < kLength; ++m) {
    std::uint16_t v = 0;
    for (std::uint32_t c = 0; c < kLength; ++c) {
      v = static_cast<std::uint16_t>(v + std::uint32_t{p.c[c]} * x[m + c]);
    }
    w[m] = v;
  }
}

}  // namespace Jump
