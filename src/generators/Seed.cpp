/*
 * One 32-bit state, wrapping in unsigned arithmetic, runs through the table in index order.
 */
#include "generators/Seed.h"

namespace Seed {

void Fill(std::uint16_t (&d)[kLength], std::uint16_t v) {
  std::uint32_t x = v;
  for (std::uint16_t& e : d) {
    x = x * 0xBB40E62Du + 0x11u;
    e = static_cast<std::uint16_t>(x >> 16);
  }
}

}  // namespace Seed
