// The check's AVX-512 kernels (F and BW), for the processors that have
// them: the classes of 32 values at once, by the layout's exact divisors,
// as check/Sse2 finds them eight at a time. The build compiles them where
// it targets x86-64 with GCC or Clang (Vector::kAvx512); the check calls
// them where the seam says so.
#pragma once

#include <cstddef>
#include <cstdint>

#include "check/Classing.h"

namespace Classes::Avx512 {

// As Sse2::GroupsOf, for n values a multiple of 32 * group: the classes of
// values k, k + 32, ..., k + 32 * (group - 1) of each 32 * group from k on
// read as the digits of one index.
void GroupsOf(const Classing& by, std::uint32_t classes, std::uint32_t group,
              const std::uint16_t* s, std::size_t n, std::uint16_t* index);

}  // namespace Classes::Avx512
