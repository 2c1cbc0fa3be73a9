#include "check/Sse2.h"

#include <emmintrin.h>

#include <cassert>

namespace Classes::Sse2 {
namespace {

using Division::Divisor;

// x div d for eight values, from the high half of the product, plus x
// itself where d is 1 (the product is then 0).
struct Lanes {
  __m128i m, shift, identity, add;
};

__m128i Mask(bool on) { return _mm_set1_epi16(static_cast<short>(on ? -1 : 0)); }

Lanes LanesOf(const Divisor& d) {
  bool identity = d.kind == Divisor::Kind::Identity;
  return Lanes{_mm_set1_epi16(static_cast<short>(identity ? 0 : d.m)), _mm_cvtsi32_si128(d.shift),
               Mask(identity), Mask(d.kind == Divisor::Kind::MulHighAdd)};
}

// Inlined as the classing is: link-time inlining left it a call in the
// groups' loop once the program had grown, which took 1.03 of the time.
template <bool kAdd>
[[gnu::always_inline]] inline __m128i Divide(__m128i x, const Lanes& d) {
  __m128i t = _mm_mulhi_epu16(x, d.m);
  if (kAdd) t = _mm_add_epi16(t, _mm_and_si128(_mm_srli_epi16(_mm_sub_epi16(x, t), 1), d.add));
  return _mm_add_epi16(_mm_srl_epi16(t, d.shift), _mm_and_si128(x, d.identity));
}

// The layout in lanes: for the full range x div 0 comes out as 0, and the
// value is its own remainder.
struct VectorLayout {
  Lanes byRange, byWidth;
  __m128i r;
};

VectorLayout VectorLayoutOf(const Classing& by) {
  Divisor none{Divisor::Kind::Zero, 0, 0};
  return VectorLayout{LanesOf(by.range == 0 ? none : by.byRange), LanesOf(by.byWidth),
                      _mm_set1_epi16(static_cast<short>(by.range))};
}

// Inlined into every loop that takes it: left to itself, the compiler
// called it from the groups' loop, which then took 1.03 of the time.
template <typename P>
[[gnu::always_inline]] inline __m128i ClassesOf(__m128i s, const VectorLayout& v) {
  if (P::full) return Divide<P::add>(s, v.byWidth);
  __m128i rest = _mm_sub_epi16(s, _mm_mullo_epi16(Divide<P::add>(s, v.byRange), v.r));
  return Divide<P::add>(rest, v.byWidth);
}

__m128i Load(const std::uint16_t* at) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

template <typename P>
std::size_t FindOnPath(const Classing& by, const std::uint16_t* s, std::uint16_t* c,
                       std::size_t n) {
  const VectorLayout v = VectorLayoutOf(by);
  std::size_t k = 0;
  for (; k + 8 <= n; k += 8) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(c + k), ClassesOf<P>(Load(s + k), v));
  }
  return k;
}

// A pair's classes a and b in lanes side by side become a * classes + b in
// one multiply-add.
template <typename P>
void PairsOnPath(const Classing& by, std::uint32_t classes, const std::uint16_t* s, std::size_t n,
                 std::uint32_t* pair) {
  const VectorLayout v = VectorLayoutOf(by);
  const auto a = static_cast<short>(classes);
  const __m128i weights = _mm_set_epi16(1, a, 1, a, 1, a, 1, a);
  for (std::size_t k = 0; k < n; k += 8) {
    __m128i both = _mm_madd_epi16(ClassesOf<P>(Load(s + k), v), weights);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pair + k / 2), both);
  }
}

// Vectors of classes side by side become one vector of indices, a
// multiply and an add for each.
template <typename P, std::uint32_t kGroup>
void GroupsOnPath(const Classing& by, std::uint32_t classes, const std::uint16_t* s, std::size_t n,
                  std::uint16_t* index) {
  const VectorLayout v = VectorLayoutOf(by);
  const __m128i base = _mm_set1_epi16(static_cast<short>(classes));
  for (std::size_t k = 0; k < n; k += 8 * kGroup) {
    __m128i all = ClassesOf<P>(Load(s + k), v);
    for (std::size_t g = 1; g < kGroup; ++g) {
      all = _mm_add_epi16(_mm_mullo_epi16(all, base), ClassesOf<P>(Load(s + k + 8 * g), v));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(index + k / kGroup), all);
  }
}

}  // namespace

std::size_t FindClasses(const Classing& by, const std::uint16_t* s, std::uint16_t* c,
                        std::size_t n) {
  std::size_t k = 0;
  OnPath(by, [&](auto path) { k = FindOnPath<decltype(path)>(by, s, c, n); });
  return k;
}

void PairsOf(const Classing& by, std::uint32_t classes, const std::uint16_t* s, std::size_t n,
             std::uint32_t* pair) {
  assert(n % 8 == 0 && "whole vectors");
  assert(classes * classes <= 0x7FFF && "a pair's index fits a signed 16-bit lane");
  OnPath(by, [&](auto path) { PairsOnPath<decltype(path)>(by, classes, s, n, pair); });
}

void GroupsOf(const Classing& by, std::uint32_t classes, std::uint32_t group,
              const std::uint16_t* s, std::size_t n, std::uint16_t* index) {
  assert(n % (8 * group) == 0 && "whole groups of vectors");
  OnPath(by, [&](auto path) {
    WithGroup(group, [&](auto size) {
      GroupsOnPath<decltype(path), decltype(size)::value>(by, classes, s, n, index);
    });
  });
}

}  // namespace Classes::Sse2
