// The mask of a width: the one place that says what the low `bits` bits
// of a 64-bit word are, for the word formats, the rules and their search.
#pragma once

#include <cassert>
#include <cstdint>

namespace Bits {

// All ones in the low `bits` bits, 1 to 64: a shift by 64 is no shift in
// C++, so the full width is named apart.
constexpr std::uint64_t MaskOf(std::uint32_t bits) {
  assert(bits >= 1 && bits <= 64 && "a width of 1 to 64 bits");
  return bits == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1;
}

}  // namespace Bits
