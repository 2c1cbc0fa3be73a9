// The generators' SSE2 kernels, which every x86-64 runs. The build compiles
// them where it targets SSE2 (Vector::kSse2); the generators call them where
// the seam says so and take the values after the last whole step one at a
// time themselves.
#pragma once

#include <cstddef>
#include <cstdint>

#include "generators/Jump.h"

namespace Sse2 {

// The window the generator's rounds work on, 16-byte aligned: at[0] the
// value before the window, at[1] to at[55] the last 55 values, the oldest
// first, and room for one round of 24 after them.
struct Window {
  alignas(16) std::uint16_t at[1 + Jump::kLength + Jump::kShortLag];
};

// The generator's next values in whole rounds of 24, at most n, into out;
// returns how many. The window moves on by as many.
std::size_t Draws(Window& w, std::uint16_t* out, std::size_t n);
// The same, compared with words instead of stored: differs is set where
// any of them is not its word.
std::size_t Compares(Window& w, const std::uint16_t* words, std::size_t n, bool& differs);

// The reference's draws in whole sweeps of 55 from entry 54 down to entry 0,
// at most n, into out; returns how many. The history is the reference's,
// with both pointers at entry 0 before and after.
std::size_t Sweeps(std::uint16_t (&history)[Jump::kLength], std::uint16_t* out, std::size_t n);

}  // namespace Sse2
