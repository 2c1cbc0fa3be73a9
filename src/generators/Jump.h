// Jumping ahead in the additive recurrence x(n) = x(n-24) + x(n-55) modulo
// 2^16 that both generators follow. The recurrence is linear, so the window
// of 55 values k draws later follows from t^k modulo t^55 - t^31 - 1 over
// the integers modulo 2^16, applied to the current window.
#pragma once

#include <cstdint>

namespace Jump {

constexpr std::uint32_t kLength = 55;

// w[0] is the oldest value, w[54] the latest; afterwards w is the window
// k draws later.
void Ahead(std::uint16_t (&w)[kLength], std::uint64_t k);

}  // namespace Jump
