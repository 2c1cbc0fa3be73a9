#include "generators/Avx512.h"

#include <immintrin.h>

#include <algorithm>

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
AVX512 __m512i Add(__m512i a, __m512i b) {
  return sizeof(Word) == 8 ? _mm512_add_epi64(a, b) : _mm512_add_epi32(a, b);
}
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
                                    std::size_t r, Word mask, unsigned bits) {
  constexpr std::size_t kLanes = 64 / sizeof(Word);
  const __m512i m = Broadcast(mask);
  const Word in = Rules::Blocks::OffsetOf<op>(w[k - 1], w[k - 1 - s], w[k - 1 - r], mask);
  __m512i out = Broadcast(Rules::Blocks::CarryOut<op>(w[k - 1 - s], w[k - 1 - r], in, bits));
  for (; k + kLanes <= to;) {
    const std::size_t from = k;
    const std::size_t end = from + std::min(Rules::Blocks::kRun, (to - from) / kLanes * kLanes);
    __m512i off = _mm512_setzero_si512();
    for (; k < end; k += kLanes) {
      const __m512i x = Load(w + k), a = Load(w + k - s), b = Load(w + k - r);
      __m512i t, d;
      if (op == Op::Add) {
        t = _mm512_and_si512(Sub<Word>(Sub<Word>(x, a), b), m);
        d = ShiftRight<Word>(Add<Word>(Add<Word>(a, b), t), bits);
      } else {
        const __m512i diff = op == Op::Sub ? Sub<Word>(a, b) : Sub<Word>(b, a);
        t = _mm512_and_si512(Sub<Word>(diff, x), m);
        d = ShiftRight<Word>(Sub<Word>(diff, t), 8 * sizeof(Word) - 1);
      }
      const __m512i offs = _mm512_xor_si512(t, OneOn<Word>(d, out));
      off = _mm512_or_si512(off, _mm512_or_si512(offs, _mm512_andnot_si512(m, x)));
      out = d;
    }
    if (_mm512_test_epi64_mask(off, off) != 0) return from;
  }
  return Rules::Blocks::Following<op, Rules::Kind::Carry>(w, k, to, s, r, mask, bits);
}

template <typename Word>
AVX512 std::size_t FollowingOf(const Word* w, std::size_t k, std::size_t n,
                               const Rules::Rule& rule) {
  if (rule.kind != Rules::Kind::Carry || rule.op == Op::Xor) {
    return Rules::Blocks::FollowingOf(w, k, n, rule);
  }
  const auto mask = static_cast<Word>(Rules::MaskOf(rule));
  return Rules::WithOp(rule.op, [&](auto o) {
    return CarriedFollowing<decltype(o)::value>(w, k, n, rule.shortLag, rule.longLag, mask,
                                                rule.bits);
  });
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

}  // namespace Avx512
