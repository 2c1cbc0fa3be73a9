// Division of 16-bit values by a constant as a 16-bit product, which lets
// the check find the classes of eight values at once: exact for every
// 16-bit value, as each divisor is proved when it is made.
#pragma once

#include <cstdint>

namespace Division {

// x div d for every 16-bit x, as x itself, as 0, or from the high half t of
// a 16-bit product x * m: t >> shift, or where m would need 17 bits,
// (t + (x - t) / 2) >> shift. None: no such product is exact.
struct Divisor {
  enum class Kind : std::uint8_t { None, Identity, Zero, MulHigh, MulHighAdd } kind;
  std::uint16_t m;
  int shift;
};

// The divisor of d, 1 to 65536: exact, or of kind None.
Divisor Exact(std::uint32_t d);

}  // namespace Division
