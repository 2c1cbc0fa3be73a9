#include "vector/Vector.h"

#include <cassert>

namespace Vector {
namespace {

// Until the start-up sequence chooses, the path every build for this
// machine kind can take.
#if defined(DICER_VECTOR)
constinit Width inUse = Width::Sse2;
#else
constinit Width inUse = Width::Scalar;
#endif

}  // namespace

// The compiler's own check of the processor, which also asks whether the
// system saves the wide registers.
Width Widest() {
#if defined(DICER_AVX2)
  if (__builtin_cpu_supports("avx2")) return Width::Avx2;
#endif
#if defined(DICER_VECTOR)
  return Width::Sse2;
#else
  return Width::Scalar;
#endif
}

Width InUse() { return inUse; }

void Use(Width w) {
  assert(w <= Widest() && "a path the processor runs");
  inUse = w;
}

}  // namespace Vector
