// The check's SSE2 kernels, which find the classes of eight values at once
// by the layout's exact divisors. The build compiles them where it targets
// SSE2 (Vector::kSse2); the check calls them where the seam says so and
// the layout's divisors allow, and finds the classes of the values after
// the last whole vector one at a time itself.
#pragma once

#include <cstddef>
#include <cstdint>

#include "check/Classing.h"

namespace Classes::Sse2 {

// The classes of the values in whole vectors of eight, at most n, into c;
// returns how many.
std::size_t FindClasses(const Classing& by, const std::uint16_t* s, std::uint16_t* c,
                        std::size_t n);

// For n values (a multiple of 8), the index a * classes + b of the classes
// a and b of each pair of values that follow each other, n / 2 into pair.
void PairsOf(const Classing& by, std::uint32_t classes, const std::uint16_t* s, std::size_t n,
             std::uint32_t* pair);

// For n values (a multiple of 8 * group), the index of the classes of
// values k, k + 8, ..., k + 8 * (group - 1) of each 8 * group from k on,
// those classes read as the digits of a number in base classes, the first
// the highest: n / group indexes into index. Each value is in one group,
// and which group does not matter to a count.
void GroupsOf(const Classing& by, std::uint32_t classes, std::uint32_t group,
              const std::uint16_t* s, std::size_t n, std::uint16_t* index);

}  // namespace Classes::Sse2
