#include "generators/Avx512.h"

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

AVX512 std::size_t RuleFollowing(const std::uint16_t* w, std::size_t k, std::size_t n,
                                 const Rules::Rule& rule) {
  return Rules::Blocks::FollowingOf(w, k, n, rule);
}
AVX512 std::size_t RuleFollowing(const std::uint32_t* w, std::size_t k, std::size_t n,
                                 const Rules::Rule& rule) {
  return Rules::Blocks::FollowingOf(w, k, n, rule);
}
AVX512 std::size_t RuleFollowing(const std::uint64_t* w, std::size_t k, std::size_t n,
                                 const Rules::Rule& rule) {
  return Rules::Blocks::FollowingOf(w, k, n, rule);
}

}  // namespace Avx512
