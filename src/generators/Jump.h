// Jumping ahead in the additive recurrence x(n) = x(n-24) + x(n-55) modulo
// 2^16 that both generators follow. The recurrence is linear, so the window
// of 55 values k draws later follows from t^k modulo t^55 - t^31 - 1 over
// the integers modulo 2^16, applied to the current window.
#pragma once

#include <cstdint>

namespace Jump {

// The lags: x(n) = x(n - kShortLag) + x(n - kLength), the long lag being
// the length of the window of values that the next draws follow from.
constexpr std::uint32_t kShortLag = 24;
constexpr std::uint32_t kLength = 55;

// w[0] is the oldest value, w[54] the latest; afterwards w is the window
// k draws later.
void Ahead(std::uint16_t (&w)[kLength], std::uint64_t k);

// The entry n places before entry k of a window kept round in 55 entries.
constexpr std::uint32_t Before(std::uint32_t k, std::uint64_t n) {
  return static_cast<std::uint32_t>((k + kLength - n % kLength) % kLength);
}

}  // namespace Jump
