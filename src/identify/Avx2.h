// The linear view's AVX2 kernels, for the processors that have it: the
// build compiles them where it targets x86-64 with GCC or Clang
// (Vector::kAvx2), and the linear view takes them where the seam says so.
// Each does what its scalar loop in identify/Linear does, four words at a
// time, and leaves the words after the last whole vector to it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Linear::Avx2 {

// The xor of c[w] & (bits from `shift` on of window[w] and window[w + 1])
// for w below words, a multiple of 4, folded into one word.
std::uint64_t Discrepancy(const std::uint64_t* c, const std::uint64_t* window, std::size_t words,
                          unsigned shift);

// c[w] ^= b[w] << r | b[w - 1] >> (64 - r), for w from 1 to words, a
// multiple of 4, for r below 64 (a lane shifted by 64 is 0, as r = 0
// wants of b[w - 1]).
void AddShifted(std::uint64_t* c, const std::uint64_t* b, std::size_t words, unsigned r);

}  // namespace Linear::Avx2
