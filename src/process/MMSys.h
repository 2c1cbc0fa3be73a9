// The system's millisecond counter, with a 1 ms timer period held for the
// whole run.
#pragma once

#include <cstdint>

namespace MMSys {

void Init();

std::uint32_t Ticks();

}  // namespace MMSys
