// The generators' AVX-512 kernels (F and BW), for the processors that have
// them: the build compiles them where it targets x86-64 with GCC or Clang
// (Vector::kAvx512), and the seam takes them only where the processor runs
// them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "generators/Family.h"
#include "generators/Sse2.h"

namespace Avx512 {

// As Sse2::Draws and Sse2::Compares, on the same window, each round of 24
// values one register of 32 lanes.
std::size_t Draws(Sse2::Window& w, std::uint16_t* out, std::size_t n);
std::size_t Compares(Sse2::Window& w, const std::uint16_t* words, std::size_t n, bool& differs);

// As Rules::Blocks::FollowingOf, each block in registers of 64 bytes.
std::size_t RuleFollowing(const std::uint16_t* w, std::size_t k, std::size_t n,
                          const Rules::Rule& rule);
std::size_t RuleFollowing(const std::uint32_t* w, std::size_t k, std::size_t n,
                          const Rules::Rule& rule);
std::size_t RuleFollowing(const std::uint64_t* w, std::size_t k, std::size_t n,
                          const Rules::Rule& rule);

}  // namespace Avx512
