#include "generators/Avx2.h"

#include <immintrin.h>

#include "generators/Jump.h"

// Each function of the file is built for AVX2 by its own attribute rather
// than by a flag for the file, so that no inline function of a header that
// the file instantiates is built for AVX2 and then taken by another file.
#define AVX2 __attribute__((target("avx2")))

namespace Avx2 {
namespace {

AVX2 __m256i At(const std::uint16_t* words, std::size_t j) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(words + j));
}

// The bits in which sixteen words from i differ from what the rule gives.
AVX2 __m256i OffRule(const std::uint16_t* words, std::size_t i) {
  return _mm256_xor_si256(
      At(words, i), _mm256_add_epi16(At(words, i - Jump::kShortLag), At(words, i - Jump::kLength)));
}

}  // namespace

AVX2 std::size_t Following(const std::uint16_t* words, std::size_t k, std::size_t n) {
  for (; k + 32 <= n; k += 32) {
    if (!_mm256_testz_si256(_mm256_or_si256(OffRule(words, k), OffRule(words, k + 16)),
                            _mm256_set1_epi8(-1))) {
      break;
    }
  }
  return k;
}

}  // namespace Avx2
