// What finding a value's class takes on the vector paths: the layout's
// range and its exact divisors, and the four forms of the classing that
// they choose between, each a kernel of its own on every instruction set
// (check/Sse2, check/Avx512).
#pragma once

#include <cstdint>

#include "check/Division.h"

namespace Classes {

// What a value's class takes: (s mod range) div width, or s div width for
// the full range, where range is 0, by the exact divisors of both.
struct Classing {
  std::uint16_t range;
  Division::Divisor byRange, byWidth;
};

// The form a classing takes: of the full range, where the value is its
// own remainder, or not; with a divisor that needs the added half or not.
template <bool kFullRange, bool kAdd>
struct Path {
  static constexpr bool full = kFullRange, add = kAdd;
};

// Runs work on the form of the classing.
template <typename Work>
void OnPath(const Classing& by, Work work) {
  using Kind = Division::Divisor::Kind;
  const bool add =
      by.byWidth.kind == Kind::MulHighAdd || (by.range != 0 && by.byRange.kind == Kind::MulHighAdd);
  if (by.range == 0) {
    add ? work(Path<true, true>{}) : work(Path<true, false>{});
  } else {
    add ? work(Path<false, true>{}) : work(Path<false, false>{});
  }
}

}  // namespace Classes
