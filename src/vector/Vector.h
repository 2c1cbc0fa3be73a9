// The vector paths: which are built, and which one the program takes.
//
// Every vector path has a scalar path beside it that gives the same
// results. Each instruction set's kernels are a file of their own beside
// the algorithm they serve (generators/Sse2, check/Sse2, generators/Avx2,
// generators/Avx512, check/Avx512), which the build compiles or leaves out
// and tells the code of here: SSE2 wherever it targets x86-64 (every
// x86-64 has it), unless it is asked for the scalar paths alone, which the
// tests then check in their place; AVX2 and AVX-512 (F and BW) beside it
// with GCC and Clang, for the processors that have them, as a program for
// any x86-64 must not assume them. The algorithms call a kernel only under
// "if constexpr" on these, so that a build without it needs no definition.
// The path a run takes is chosen when it starts, through this one seam,
// which the tests set to run each path of one build that the processor
// runs.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Vector {

inline constexpr bool kSse2 = DICER_SSE2;
inline constexpr bool kAvx2 = DICER_AVX2;
inline constexpr bool kAvx512 = DICER_AVX512;
static_assert(kSse2 || !kAvx2, "the AVX2 paths stand beside the SSE2 ones");
static_assert(kAvx2 || !kAvx512, "the AVX-512 paths stand beside the AVX2 ones");

// Widest last.
enum class Width : std::uint8_t { Scalar, Sse2, Avx2, Avx512 };
inline constexpr std::size_t kWidths = 4;

// The widest path this build has and this processor runs.
Width Widest();

// The width the vector paths take, Widest() unless a test says otherwise.
// Process-wide, as the processor is: the start-up sequence sets it before
// any thread starts, and it stays.
Width InUse();
void Use(Width w);
// The path that a kernel with paths up to `widest` takes: the one in use,
// or its widest where that is narrower.
inline Width UpTo(Width widest) { return InUse() < widest ? InUse() : widest; }

// What each kind of kernel handled on each path, so that a test can hold
// a kernel to its fast path: one that falls to a narrower path gives the
// same values, only slower, and no other test would notice. Counted per
// thread, so that the threads of a run never share the counts' line.
enum class Kernel : std::uint8_t { Generator, RuleCheck, Reference, Classes, Linear };
void Count(Kernel k, Width w, std::uint64_t values);
// The values the calling thread's kernels of the kind handled on path w.
std::uint64_t Counted(Kernel k, Width w);

}  // namespace Vector
