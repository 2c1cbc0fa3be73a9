// The generators' AVX2 kernels, for the processors that have it: the build
// compiles them where it targets x86-64 with GCC or Clang (Vector::kAvx2),
// and the seam takes them only where the processor runs them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "generators/Family.h"

namespace Avx2 {

// As Rules::Blocks::FollowingOf, each block in registers of 32 bytes.
std::size_t RuleFollowing(const std::uint16_t* w, std::size_t k, std::size_t n,
                          const Rules::Rule& rule);
std::size_t RuleFollowing(const std::uint32_t* w, std::size_t k, std::size_t n,
                          const Rules::Rule& rule);
std::size_t RuleFollowing(const std::uint64_t* w, std::size_t k, std::size_t n,
                          const Rules::Rule& rule);

// The first k, from k on in steps of 8, from which the next 8 words are
// not all y = a * x + c mod m of the word x before each, or the last
// such k before n: of a modulus 2^bits up to 2^32 (mask = m - 1), or of a
// modulus up to 2^31 reduced as Shoup does (shoup = a 2^32 div m); every
// word below m, and w[k - 1] there to read.
std::size_t CongruentialMasked(const std::uint32_t* w, std::size_t k, std::size_t n,
                               std::uint32_t a, std::uint32_t c, std::uint32_t mask);
std::size_t CongruentialReduced(const std::uint32_t* w, std::size_t k, std::size_t n,
                                std::uint32_t a, std::uint32_t c, std::uint32_t m,
                                std::uint32_t shoup);

// The first k, from k on in steps of 128 bytes, from which the next 128
// bytes of words are not all, in the mask's bits, the xor of the words w
// at the lags `singles` and of y (the pairs' words, indexed alike) at the
// lags `pairs`, or the last such k before n; the words there to read.
std::size_t XorFollowing(const std::uint16_t* w, const std::uint16_t* y, std::size_t k,
                         std::size_t n, const std::size_t* singles, std::size_t singleCount,
                         const std::size_t* pairs, std::size_t pairCount, std::uint16_t mask);
std::size_t XorFollowing(const std::uint32_t* w, const std::uint32_t* y, std::size_t k,
                         std::size_t n, const std::size_t* singles, std::size_t singleCount,
                         const std::size_t* pairs, std::size_t pairCount, std::uint32_t mask);
std::size_t XorFollowing(const std::uint64_t* w, const std::uint64_t* y, std::size_t k,
                         std::size_t n, const std::size_t* singles, std::size_t singleCount,
                         const std::size_t* pairs, std::size_t pairCount, std::uint64_t mask);

}  // namespace Avx2
