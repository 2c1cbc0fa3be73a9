#include "check/Avx512.h"

// GCC 12's AVX-512 intrinsics pass an undefined register for the lanes a
// mask would keep, where every lane is written; its analysis takes that
// for a value used before it is set, in the sanitizers' builds.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>

#include <cassert>

// Each function is built for AVX-512 by its own attribute, as the other
// instruction sets' kernels are.
#define AVX512 __attribute__((target("avx512f,avx512bw")))

namespace Classes::Avx512 {
namespace {

using Division::Divisor;

// x div d for 32 values, from the high half of the product, plus x itself
// where d is 1 (the product is then 0), as Sse2 takes it.
struct Lanes {
  __m512i m, identity, add;
  __m128i shift;
};

AVX512 __m512i Mask(bool on) { return _mm512_set1_epi16(static_cast<short>(on ? -1 : 0)); }

AVX512 Lanes LanesOf(const Divisor& d) {
  const bool identity = d.kind == Divisor::Kind::Identity;
  return Lanes{_mm512_set1_epi16(static_cast<short>(identity ? 0 : d.m)), Mask(identity),
               Mask(d.kind == Divisor::Kind::MulHighAdd), _mm_cvtsi32_si128(d.shift)};
}

template <bool kAdd>
[[gnu::always_inline]] AVX512 inline __m512i Divide(__m512i x, const Lanes& d) {
  __m512i t = _mm512_mulhi_epu16(x, d.m);
  if (kAdd) {
    t = _mm512_add_epi16(t, _mm512_and_si512(_mm512_srli_epi16(_mm512_sub_epi16(x, t), 1), d.add));
  }
  return _mm512_add_epi16(_mm512_srl_epi16(t, d.shift), _mm512_and_si512(x, d.identity));
}

struct VectorLayout {
  Lanes byRange, byWidth;
  __m512i r;
};

AVX512 VectorLayout VectorLayoutOf(const Classing& by) {
  const Divisor none{Divisor::Kind::Zero, 0, 0};
  return VectorLayout{LanesOf(by.range == 0 ? none : by.byRange), LanesOf(by.byWidth),
                      _mm512_set1_epi16(static_cast<short>(by.range))};
}

template <typename P>
[[gnu::always_inline]] AVX512 inline __m512i ClassesOf(__m512i s, const VectorLayout& v) {
  if (P::full) return Divide<P::add>(s, v.byWidth);
  const __m512i rest = _mm512_sub_epi16(s, _mm512_mullo_epi16(Divide<P::add>(s, v.byRange), v.r));
  return Divide<P::add>(rest, v.byWidth);
}

AVX512 __m512i Load(const std::uint16_t* at) { return _mm512_loadu_si512(at); }

template <typename P, std::uint32_t kGroup>
AVX512 void GroupsOnPath(const Classing& by, std::uint32_t classes, const std::uint16_t* s,
                         std::size_t n, std::uint16_t* index) {
  const VectorLayout v = VectorLayoutOf(by);
  const __m512i base = _mm512_set1_epi16(static_cast<short>(classes));
  for (std::size_t k = 0; k < n; k += 32 * kGroup) {
    __m512i all = ClassesOf<P>(Load(s + k), v);
    for (std::size_t g = 1; g < kGroup; ++g) {
      all = _mm512_add_epi16(_mm512_mullo_epi16(all, base), ClassesOf<P>(Load(s + k + 32 * g), v));
    }
    _mm512_storeu_si512(index + k / kGroup, all);
  }
}

}  // namespace

AVX512 void GroupsOf(const Classing& by, std::uint32_t classes, std::uint32_t group,
                     const std::uint16_t* s, std::size_t n, std::uint16_t* index) {
  assert(n % (32 * group) == 0 && "whole groups of vectors");
  OnPath(by, [&](auto path) {
    WithGroup(group, [&](auto size) {
      GroupsOnPath<decltype(path), decltype(size)::value>(by, classes, s, n, index);
    });
  });
}

}  // namespace Classes::Avx512
