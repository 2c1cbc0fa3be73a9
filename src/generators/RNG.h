// The generator under test: an additive lagged-Fibonacci generator of
// unsigned 16-bit values with lags 24 and 55. Seeded with 12345 at start-up.
#pragma once

#include <cstdint>

namespace RNG {

void Init();

// The next value: the full 16 bits when rng is 0, otherwise modulo rng.
std::uint16_t Card(std::uint16_t rng);
void SetSeed(std::uint16_t v);

}  // namespace RNG
