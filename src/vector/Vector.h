// The vector paths: which are built, and which one the program takes.
//
// Every vector path has a scalar path beside it that gives the same
// results. The SSE2 paths are built wherever the compiler targets SSE2
// (every x86-64), unless the build asks for the scalar paths alone
// (DICER_SCALAR), which the tests then check in their place. The path a
// run takes is set when it starts, through this one seam, which the tests
// set to run each path of one build in turn.
#pragma once

#include <cstdint>

#if defined(__SSE2__) && !defined(DICER_SCALAR)
#define DICER_VECTOR 1
#include <emmintrin.h>
#endif

namespace Vector {

// Widest last.
enum class Width : std::uint8_t { Scalar, Sse2 };

// The widest path this build has.
Width Widest();

// The width the vector paths take, Widest() unless a test says otherwise.
// Process-wide, as the processor is: the start-up sequence sets it before
// any thread starts, and it stays.
Width InUse();
void Use(Width w);

}  // namespace Vector
