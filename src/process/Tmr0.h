// Tick arithmetic on 32-bit millisecond values, modulo 2^32.
#pragma once

#include <cstdint>

namespace Tmr0 {

void Init();

std::uint32_t Diff(std::uint32_t t0, std::uint32_t t1);  // t1 - t0
std::uint32_t Add(std::uint32_t t, std::uint32_t dt);    // t + dt

}  // namespace Tmr0
