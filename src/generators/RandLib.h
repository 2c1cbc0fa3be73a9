// The reference generator: the same additive design with its own
// bookkeeping, seeded with 12345 on its first use.
#pragma once

#include <cstdint>

namespace RandLib {

void Init();

// The next value: the full 16 bits when Range is 0, otherwise modulo Range.
std::uint16_t RANDOM(std::uint16_t Range);
void SEED(std::uint16_t v);

}  // namespace RandLib
