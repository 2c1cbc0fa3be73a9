// The vector paths: which are built, and which one the program takes.
//
// Every vector path has a scalar path beside it that gives the same
// results. Each instruction set's kernels are a file of their own beside
// the algorithm they serve (generators/Sse2, check/Sse2, generators/Avx2),
// which the build compiles or leaves out and tells the code of here: SSE2
// wherever it targets x86-64 (every x86-64 has it), unless it is asked for
// the scalar paths alone, which the tests then check in their place;
// AVX2 beside it with GCC and Clang, for the processors that have it, as a
// program for any x86-64 must not assume it. The algorithms call a kernel
// only under "if constexpr" on these, so that a build without it needs no
// definition. The path a run takes is chosen when it starts, through this
// one seam, which the tests set to run each path of one build that the
// processor runs.
#pragma once

#include <cstdint>

namespace Vector {

inline constexpr bool kSse2 = DICER_SSE2;
inline constexpr bool kAvx2 = DICER_AVX2;
static_assert(kSse2 || !kAvx2, "the AVX2 paths stand beside the SSE2 ones");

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
enum class Kernel : std::uint8_t { Generator, RuleCheck, Reference, Classes, Linear };
void Count(Kernel k, Width w, std::uint64_t values);
// The values the calling thread's kernels of the kind handled on path w.
std::uint64_t Counted(Kernel k, Width w);

}  // namespace Vector
