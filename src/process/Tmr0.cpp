/*
 * Relies on unsigned wrap-around: from 0xFFFFFFFE to 5 is 7.
 */
#include "process/Tmr0.h"

namespace Tmr0 {

void Init() {}

std::uint32_t Diff(std::uint32_t t0, std::uint32_t t1) { return t1 - t0; }

std::uint32_t Add(std::uint32_t t, std::uint32_t dt) { return t + dt; }

}  // namespace Tmr0
