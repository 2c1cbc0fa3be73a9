#include "vector/Vector.h"

#include <cassert>
#include <cstddef>

namespace Vector {
namespace {

constexpr std::size_t kKernels = 5;
thread_local std::uint64_t counted[kKernels][kWidths] = {};

// Until the start-up sequence chooses, the path every build for this
// machine kind can take.
constinit Width inUse = kSse2 ? Width::Sse2 : Width::Scalar;

}  // namespace

// The compiler's own check of the processor, which also asks whether the
// system saves the wide registers; a build for another processor has none.
Width Widest() {
#if DICER_AVX512
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw")) {
    return Width::Avx512;
  }
#endif
#if DICER_AVX2
  if (__builtin_cpu_supports("avx2")) return Width::Avx2;
#endif
  return kSse2 ? Width::Sse2 : Width::Scalar;
}

Width InUse() { return inUse; }

void Use(Width w) {
  assert(w <= Widest() && "a path the processor runs");
  inUse = w;
}

void Count(Kernel k, Width w, std::uint64_t values) {
  counted[static_cast<std::size_t>(k)][static_cast<std::size_t>(w)] += values;
}

std::uint64_t Counted(Kernel k, Width w) {
  return counted[static_cast<std::size_t>(k)][static_cast<std::size_t>(w)];
}

}  // namespace Vector
