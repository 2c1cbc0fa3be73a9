// The generators' AVX2 kernels, for the processors that have it: the build
// compiles them where it targets x86-64 with GCC or Clang (Vector::kAvx2),
// and the seam takes them only where the processor runs them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Avx2 {

// As Sse2::Following, 32 words at a time in two registers.
std::size_t Following(const std::uint16_t* words, std::size_t k, std::size_t n);

}  // namespace Avx2
