#include "generators/Avx512.h"

// GCC 12's AVX-512 intrinsics pass an undefined register for the lanes a
// mask would keep, where every lane is written; its analysis takes that
// for a value used before it is set, in the sanitizers' builds.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>

#include <algorithm>

#include "generators/Jump.h"
#include "generators/RuleBlocks.h"

// Each function is built for AVX-512 by its own attribute, as the AVX2
// kernels are, and takes every function it calls into itself (flatten), so
// that the blocks' loops are built, and vectorised, for it alone.
#if defined(__clang__)
#define AVX512 __attribute__((target("avx512f,avx512bw"), min_vector_width(512), flatten))
#else
#define AVX512 __attribute__((target("avx512f,avx512bw,prefer-vector-width=512"), flatten))
#endif

namespace Avx512 {
namespace {

using Rules::Op;

// The lanes of 64 and of 32 bits that a carrying rule's kernel takes.
AVX512 __m512i Load(const std::uint64_t* w) { return _mm512_loadu_si512(w); }
AVX512 __m512i Load(const std::uint32_t* w) { return _mm512_loadu_si512(w); }
AVX512 __m512i Broadcast(std::uint64_t m) { return _mm512_set1_epi64(static_cast<long long>(m)); }
AVX512 __m512i Broadcast(std::uint32_t m) { return _mm512_set1_epi32(static_cast<int>(m)); }
template <typename Word>
AVX512 __m512i Sub(__m512i a, __m512i b) {
  return sizeof(Word) == 8 ? _mm512_sub_epi64(a, b) : _mm512_sub_epi32(a, b);
}
template <typename Word>
AVX512 __m512i ShiftRight(__m512i a, unsigned n) {
  const __m128i count = _mm_cvtsi32_si128(static_cast<int>(n));
  return sizeof(Word) == 8 ? _mm512_srl_epi64(a, count) : _mm512_srl_epi32(a, count);
}
// The lanes one on: the last lane of before, then all but the last of v.
template <typename Word>
AVX512 __m512i OneOn(__m512i v, __m512i before) {
  return sizeof(Word) == 8 ? _mm512_alignr_epi64(v, before, 7) : _mm512_alignr_epi32(v, before, 15);
}

// As Rules::Blocks::Following for a carrying rule, each register's carries
// out passed to the next words by one lane shift, so that the words before
// are not read again; the last words, fewer than a register, by the
// blocks' own loop.
template <Op op, typename Word>
AVX512 std::size_t CarriedFollowing(const Word* w, std::size_t k, std::size_t to, std::size_t s,
                                    std::size_t r, Word mask) {
  constexpr std::size_t kLanes = 64 / sizeof(Word);
  const __m512i m = Broadcast(mask);
  __m512i out = Broadcast(
      Rules::Blocks::CarryOut(Rules::Blocks::OffsetOf<op>(w[k - 1], w[k - 1 - s], w[k - 1 - r])));
  for (; k + kLanes <= to;) {
    const std::size_t from = k;
    const std::size_t end = from + std::min(Rules::Blocks::kRun, (to - from) / kLanes * kLanes);
    __m512i off = _mm512_setzero_si512();
    for (; k < end; k += kLanes) {
      const __m512i x = Load(w + k), a = Load(w + k - s), b = Load(w + k - r);
      const __m512i offset = op == Op::Add   ? Sub<Word>(Sub<Word>(x, a), b)
                             : op == Op::Sub ? Sub<Word>(Sub<Word>(a, b), x)
                                             : Sub<Word>(Sub<Word>(b, a), x);
      const __m512i d = ShiftRight<Word>(offset, 8 * sizeof(Word) - 1);
      const __m512i offs = _mm512_xor_si512(_mm512_and_si512(offset, m), OneOn<Word>(d, out));
      off = _mm512_or_si512(off, _mm512_or_si512(offs, _mm512_andnot_si512(m, x)));
      out = d;
    }
    if (_mm512_test_epi64_mask(off, off) != 0) return from;
  }
  return Rules::Blocks::Following<op, Rules::Kind::Carry>(w, k, to, s, r, mask);
}

template <typename Word>
AVX512 std::size_t FollowingOf(const Word* w, std::size_t k, std::size_t n,
                               const Rules::Rule& rule) {
  if (rule.kind != Rules::Kind::Carry || rule.op == Op::Xor) {
    return Rules::Blocks::FollowingOf(w, k, n, rule);
  }
  const auto mask = static_cast<Word>(Rules::MaskOf(rule));
  return Rules::WithOp(rule.op, [&](auto o) {
    return CarriedFollowing<decltype(o)::value>(w, k, n, rule.shortLag, rule.longLag, mask);
  });
}

// The generator's rounds: a round's 24 values, each the sum of the values
// 24 and 55 before it, in lanes 0 to 23 of a register. The three rounds
// before it stay in registers as the round made them; the values 55 to 32
// before a round are lanes 17 to 23 of the third round back and 0 to 16 of
// the second, gathered by one permutation, which waits on no round but
// those, so that each round waits only for the addition of the one before.
constexpr __mmask32 kRoundLanes = 0x00FFFFFF;

AVX512 __m512i Lanes(const std::uint16_t (&at)[32]) { return _mm512_loadu_si512(at); }

// The index of lanes 17 to 23 of a and 0 to 16 of b, in lanes 0 to 23.
AVX512 __m512i FiftyFiveBack() {
  alignas(64) std::uint16_t at[32] = {};
  for (std::uint16_t k = 0; k < 24; ++k) at[k] = k < 7 ? 17 + k : 32 + k - 7;
  return Lanes(at);
}

struct Storing {
  std::uint16_t* out;
  AVX512 void operator()(std::size_t m, __m512i v) const {
    _mm512_mask_storeu_epi16(out + m, kRoundLanes, v);
  }
};

struct Comparing {
  const std::uint16_t* words;
  __mmask32 apart = 0;
  AVX512 void operator()(std::size_t m, __m512i v) {
    apart |= _mm512_mask_cmpneq_epi16_mask(kRoundLanes, v,
                                           _mm512_maskz_loadu_epi16(kRoundLanes, words + m));
  }
};

template <typename Sink>
AVX512 std::size_t Rounds(Sse2::Window& w, std::size_t n, Sink& sink) {
  constexpr std::size_t kRound = Jump::kShortLag;
  std::uint16_t* x = w.at + 1;  // the last 55 values, the oldest first
  const __m512i back = FiftyFiveBack();
  // Lanes 17 to 23 of the third round back hold the window's first 7.
  const __m512i toThird = _mm512_set_epi16(0, 0, 0, 0, 0, 0, 0, 0, 6, 5, 4, 3, 2, 1, 0, 0, 0, 0, 0,
                                           0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  __m512i third = _mm512_permutexvar_epi16(toThird, _mm512_maskz_loadu_epi16(0x7F, x));
  __m512i second = _mm512_maskz_loadu_epi16(kRoundLanes, x + 7);
  __m512i first = _mm512_maskz_loadu_epi16(kRoundLanes, x + 31);
  std::size_t m = 0;
  for (; m + kRound <= n; m += kRound) {
    const __m512i next = _mm512_add_epi16(first, _mm512_permutex2var_epi16(third, back, second));
    sink(m, next);
    third = second;
    second = first;
    first = next;
  }
  const __m512i fromThird = _mm512_set_epi16(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                             0, 0, 0, 0, 0, 0, 0, 23, 22, 21, 20, 19, 18, 17);
  _mm512_mask_storeu_epi16(x, 0x7F, _mm512_permutexvar_epi16(fromThird, third));
  _mm512_mask_storeu_epi16(x + 7, kRoundLanes, second);
  _mm512_mask_storeu_epi16(x + 31, kRoundLanes, first);
  return m;
}

}  // namespace

// 16-bit lanes have no shift by one lane in F and BW: their carrying rules
// take the blocks' loops.
AVX512 std::size_t RuleFollowing(const std::uint16_t* w, std::size_t k, std::size_t n,
                                 const Rules::Rule& rule) {
  return Rules::Blocks::FollowingOf(w, k, n, rule);
}
AVX512 std::size_t RuleFollowing(const std::uint32_t* w, std::size_t k, std::size_t n,
                                 const Rules::Rule& rule) {
  return FollowingOf(w, k, n, rule);
}
AVX512 std::size_t RuleFollowing(const std::uint64_t* w, std::size_t k, std::size_t n,
                                 const Rules::Rule& rule) {
  return FollowingOf(w, k, n, rule);
}

AVX512 std::size_t Draws(Sse2::Window& w, std::uint16_t* out, std::size_t n) {
  Storing sink{out};
  return Rounds(w, n, sink);
}

AVX512 std::size_t Compares(Sse2::Window& w, const std::uint16_t* words, std::size_t n,
                            bool& differs) {
  Comparing sink{words};
  const std::size_t m = Rounds(w, n, sink);
  differs = sink.apart != 0;
  return m;
}

}  // namespace Avx512
