// Milliseconds since start-up, modulo 2^32, safe from any thread.
#pragma once

#include <cstdint>

namespace Tmr {

void Init();

std::uint32_t Ticks();

}  // namespace Tmr
