// Milliseconds since start-up, modulo 2^32, safe from any thread, and the
// arithmetic of such ticks.
#pragma once

#include <cstdint>

namespace Clock {

// Marks the start, from which every tick counts.
void Start();

std::uint32_t Ticks();

// Ticks wrap around at 2^32: the time from one tick to a later one, and the
// tick some time after another.
constexpr std::uint32_t Elapsed(std::uint32_t from, std::uint32_t to) { return to - from; }
constexpr std::uint32_t Later(std::uint32_t tick, std::uint32_t ms) { return tick + ms; }

}  // namespace Clock
