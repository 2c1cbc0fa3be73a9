#include "generators/Avx2.h"

#include <immintrin.h>

#include "generators/RuleBlocks.h"

// Each function of the file is built for AVX2 by its own attribute rather
// than by a flag for the file, so that no inline function of a header that
// the file instantiates is built for AVX2 and then taken by another file.
// The family's blocks are the header's loops, taken into the function
// (flatten) so that they are built, and vectorised, for AVX2 there.
#define AVX2 __attribute__((target("avx2")))
#define AVX2_FLAT __attribute__((target("avx2"), flatten))

namespace Avx2 {

AVX2_FLAT std::size_t RuleFollowing(const std::uint16_t* w, std::size_t k, std::size_t n,
                                    const Rules::Rule& rule) {
  return Rules::Blocks::FollowingOf(w, k, n, rule);
}
AVX2_FLAT std::size_t RuleFollowing(const std::uint32_t* w, std::size_t k, std::size_t n,
                                    const Rules::Rule& rule) {
  return Rules::Blocks::FollowingOf(w, k, n, rule);
}
AVX2_FLAT std::size_t RuleFollowing(const std::uint64_t* w, std::size_t k, std::size_t n,
                                    const Rules::Rule& rule) {
  return Rules::Blocks::FollowingOf(w, k, n, rule);
}
namespace {

AVX2 __m256i At(const std::uint32_t* words, std::size_t j) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(words + j));
}

// The high halves of the 32-bit products of each lane's x and s: the even
// lanes' and the odd lanes' 64-bit products, their high halves put back.
AVX2 __m256i MulHigh(__m256i x, __m256i s) {
  const __m256i even = _mm256_srli_epi64(_mm256_mul_epu32(x, s), 32);
  const __m256i odd = _mm256_mul_epu32(_mm256_srli_epi64(x, 32), s);
  return _mm256_blend_epi32(even, odd, 0xAA);
}

// v - m where v is m or more, else v: below m, v - m wraps past v.
AVX2 __m256i BelowModulus(__m256i v, __m256i m) {
  return _mm256_min_epu32(v, _mm256_sub_epi32(v, m));
}

}  // namespace

AVX2 std::size_t CongruentialMasked(const std::uint32_t* w, std::size_t k, std::size_t n,
                                    std::uint32_t a, std::uint32_t c, std::uint32_t mask) {
  const __m256i va = _mm256_set1_epi32(static_cast<int>(a));
  const __m256i vc = _mm256_set1_epi32(static_cast<int>(c));
  const __m256i vmask = _mm256_set1_epi32(static_cast<int>(mask));
  for (; k + 8 <= n; k += 8) {
    __m256i v = _mm256_and_si256(_mm256_add_epi32(_mm256_mullo_epi32(At(w, k - 1), va), vc), vmask);
    if (!_mm256_testz_si256(_mm256_xor_si256(v, At(w, k)), _mm256_set1_epi8(-1))) break;
  }
  return k;
}

// a x - q m with q = (a' x) >> 32 is a x mod m or m more, below 2^32 for
// m up to 2^31, so that the low halves of the products give it exactly.
AVX2 std::size_t CongruentialReduced(const std::uint32_t* w, std::size_t k, std::size_t n,
                                     std::uint32_t a, std::uint32_t c, std::uint32_t m,
                                     std::uint32_t shoup) {
  const __m256i va = _mm256_set1_epi32(static_cast<int>(a));
  const __m256i vc = _mm256_set1_epi32(static_cast<int>(c));
  const __m256i vm = _mm256_set1_epi32(static_cast<int>(m));
  const __m256i vs = _mm256_set1_epi32(static_cast<int>(shoup));
  for (; k + 8 <= n; k += 8) {
    const __m256i x = At(w, k - 1);
    const __m256i q = MulHigh(x, vs);
    __m256i v = _mm256_sub_epi32(_mm256_mullo_epi32(x, va), _mm256_mullo_epi32(q, vm));
    v = BelowModulus(_mm256_add_epi32(BelowModulus(v, vm), vc), vm);
    if (!_mm256_testz_si256(_mm256_xor_si256(v, At(w, k)), _mm256_set1_epi8(-1))) break;
  }
  return k;
}

namespace {

template <typename Word>
AVX2 __m256i Loaded(const Word* w) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w));
}

// The mask in every lane of its width.
AVX2 __m256i Broadcast(std::uint16_t m) { return _mm256_set1_epi16(static_cast<short>(m)); }
AVX2 __m256i Broadcast(std::uint32_t m) { return _mm256_set1_epi32(static_cast<int>(m)); }
AVX2 __m256i Broadcast(std::uint64_t m) { return _mm256_set1_epi64x(static_cast<long long>(m)); }

// The xor of the four registers' words at the lags into them.
template <typename Word>
AVX2 void XorAt(__m256i (&r)[4], const Word* w, std::size_t k, const std::size_t* lags,
                std::size_t count) {
  constexpr std::size_t kLane = 32 / sizeof(Word);
  for (std::size_t j = 0; j < count; ++j) {
    const Word* at = w + k - lags[j];
    for (std::size_t i = 0; i < 4; ++i) r[i] = _mm256_xor_si256(r[i], Loaded(at + i * kLane));
  }
}

// Four registers of words a step, so that each lag's index, read once,
// serves 128 bytes: the xor of every lag's words and the step's own is 0
// in the mask's bits where the step follows the rule.
template <typename Word>
AVX2 std::size_t XorFollowingOf(const Word* w, const Word* y, std::size_t k, std::size_t n,
                                const std::size_t* singles, std::size_t singleCount,
                                const std::size_t* pairs, std::size_t pairCount, Word mask) {
  constexpr std::size_t kLane = 32 / sizeof(Word);
  const __m256i m = Broadcast(mask);
  for (; k + 4 * kLane <= n; k += 4 * kLane) {
    __m256i r[4];
    for (std::size_t i = 0; i < 4; ++i) r[i] = Loaded(w + k + i * kLane);
    XorAt(r, w, k, singles, singleCount);
    XorAt(r, y, k, pairs, pairCount);
    const __m256i any = _mm256_or_si256(_mm256_or_si256(r[0], r[1]), _mm256_or_si256(r[2], r[3]));
    if (!_mm256_testz_si256(any, m)) return k;
  }
  return k;
}

}  // namespace

AVX2 std::size_t XorFollowing(const std::uint16_t* w, const std::uint16_t* y, std::size_t k,
                              std::size_t n, const std::size_t* singles, std::size_t singleCount,
                              const std::size_t* pairs, std::size_t pairCount, std::uint16_t mask) {
  return XorFollowingOf(w, y, k, n, singles, singleCount, pairs, pairCount, mask);
}
AVX2 std::size_t XorFollowing(const std::uint32_t* w, const std::uint32_t* y, std::size_t k,
                              std::size_t n, const std::size_t* singles, std::size_t singleCount,
                              const std::size_t* pairs, std::size_t pairCount, std::uint32_t mask) {
  return XorFollowingOf(w, y, k, n, singles, singleCount, pairs, pairCount, mask);
}
AVX2 std::size_t XorFollowing(const std::uint64_t* w, const std::uint64_t* y, std::size_t k,
                              std::size_t n, const std::size_t* singles, std::size_t singleCount,
                              const std::size_t* pairs, std::size_t pairCount, std::uint64_t mask) {
  return XorFollowingOf(w, y, k, n, singles, singleCount, pairs, pairCount, mask);
}

}  // namespace Avx2
