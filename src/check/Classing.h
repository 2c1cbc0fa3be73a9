// What finding a value's class takes on the vector paths: the layout's
// range and its exact divisors, and the four forms of the classing that
// they choose between, each a kernel of its own on every instruction set
// (check/Sse2, check/Avx512).
#pragma once

#include <cassert>
#include <cstdint>
#include <type_traits>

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

// Calls f with the group's size, 3 to 8, as a constant of its type, so
// that a kernel's vectors for a group are unrolled.
template <typename F>
void WithGroup(std::uint32_t group, F f) {
  switch (group) {
    case 3:
      return f(std::integral_constant<std::uint32_t, 3>{});
    case 4:
      return f(std::integral_constant<std::uint32_t, 4>{});
    case 5:
      return f(std::integral_constant<std::uint32_t, 5>{});
    case 6:
      return f(std::integral_constant<std::uint32_t, 6>{});
    case 7:
      return f(std::integral_constant<std::uint32_t, 7>{});
    default:
      assert(group == 8 && "groups of 3 to 8");
      return f(std::integral_constant<std::uint32_t, 8>{});
  }
}

}  // namespace Classes
