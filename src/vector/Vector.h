// The vector paths: which are built, and which one the program takes.
//
// Every vector path has a scalar path beside it that gives the same
// results. The SSE2 paths are built wherever the compiler targets SSE2
// (every x86-64), unless the build asks for the scalar paths alone
// (DICER_SCALAR), which the tests then check in their place. Beside them,
// with GCC and Clang, AVX2 paths where they pay, for the processors that
// have it: a program for any x86-64 must not assume it. The path a run
// takes is chosen when it starts, through this one seam, which the tests
// set to run each path of one build that the processor runs.
#pragma once

#include <cstdint>

#if defined(__SSE2__) && !defined(DICER_SCALAR)
#define DICER_VECTOR 1
#include <emmintrin.h>
#if defined(__x86_64__) && defined(__GNUC__)
#define DICER_AVX2 1
#include <immintrin.h>
// A function of the AVX2 paths, called only where the processor has it.
#define DICER_TARGET_AVX2 __attribute__((target("avx2")))
#endif
#endif

namespace Vector {

#if defined(DICER_VECTOR)
// Lanes 1 to 7 of lo, then lane 0 of hi: eight 16-bit values one on, as
// both generators take the values 55 back of a round.
inline __m128i OneOn(__m128i lo, __m128i hi) {
  return _mm_or_si128(_mm_srli_si128(lo, 2), _mm_slli_si128(hi, 14));
}
#endif

// Widest last.
enum class Width : std::uint8_t { Scalar, Sse2, Avx2 };

// The widest path this build has and this processor runs.
Width Widest();

// The width the vector paths take, Widest() unless a test says otherwise.
// Process-wide, as the processor is: the start-up sequence sets it before
// any thread starts, and it stays.
Width InUse();
void Use(Width w);

// What each kind of kernel handled on each path, so that a test can hold
// a kernel to its fast path: one that falls to a narrower path gives the
// same values, only slower, and no other test would notice. Counted per
// thread, so that the threads of a run never share the counts' line.
enum class Kernel : std::uint8_t { Generator, RuleCheck, Reference, Classes };
void Count(Kernel k, Width w, std::uint64_t values);
// The values the calling thread's kernels of the kind handled on path w.
std::uint64_t Counted(Kernel k, Width w);

}  // namespace Vector
