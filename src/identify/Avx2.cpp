#include "identify/Avx2.h"

#include <immintrin.h>

// Each function of the file is built for AVX2 by its own attribute rather
// than by a flag for the file, so that no inline function of a header that
// the file instantiates is built for AVX2 and then taken by another file.
#define AVX2 __attribute__((target("avx2")))

namespace Linear::Avx2 {
namespace {

AVX2 __m256i At(const std::uint64_t* w) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w));
}

}  // namespace

// A shift of 64 gives 0 in a lane, as a shift of 0 bits wants of the next
// word.
AVX2 std::uint64_t Discrepancy(const std::uint64_t* c, const std::uint64_t* window,
                               std::size_t words, unsigned shift) {
  const __m128i right = _mm_cvtsi32_si128(static_cast<int>(shift));
  const __m128i left = _mm_cvtsi32_si128(static_cast<int>(64 - shift));
  __m256i sum = _mm256_setzero_si256();
  for (std::size_t w = 0; w < words; w += 4) {
    __m256i bits = _mm256_or_si256(_mm256_srl_epi64(At(window + w), right),
                                   _mm256_sll_epi64(At(window + w + 1), left));
    sum = _mm256_xor_si256(sum, _mm256_and_si256(At(c + w), bits));
  }
  __m128i half = _mm_xor_si128(_mm256_castsi256_si128(sum), _mm256_extracti128_si256(sum, 1));
  return static_cast<std::uint64_t>(_mm_cvtsi128_si64(half) ^ _mm_extract_epi64(half, 1));
}

AVX2 void AddShifted(std::uint64_t* c, const std::uint64_t* b, std::size_t words, unsigned r) {
  const __m128i left = _mm_cvtsi32_si128(static_cast<int>(r));
  const __m128i right = _mm_cvtsi32_si128(static_cast<int>(64 - r));
  for (std::size_t w = 1; w <= words; w += 4) {
    __m256i shifted =
        _mm256_or_si256(_mm256_sll_epi64(At(b + w), left), _mm256_srl_epi64(At(b + w - 1), right));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(c + w), _mm256_xor_si256(At(c + w), shifted));
  }
}

}  // namespace Linear::Avx2
