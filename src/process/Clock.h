// Milliseconds since start-up, modulo 2^32, safe from any thread, and the
// arithmetic of such ticks. On systems whose timer is coarse by default
// (Windows) the fine period of 1 ms is held for the whole run.
#pragma once

#include <cstdint>

namespace Clock {

// Marks the start and holds the fine timer period; a closing step gives
// the period back. A period that the system refuses ends the run.
void Start();

std::uint32_t Ticks();

// Ticks wrap around at 2^32: the time from one tick to a later one, and the
// tick some time after another.
constexpr std::uint32_t Elapsed(std::uint32_t from, std::uint32_t to) { return to - from; }
constexpr std::uint32_t Later(std::uint32_t tick, std::uint32_t ms) { return tick + ms; }

}  // namespace Clock
