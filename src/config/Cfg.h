// The identifiers by which modules are known to the log.
#pragma once

#include <cstdint>

namespace Cfg {

void Init();

enum TModId : std::uint8_t {
  midNull = 0,
  midLog = 1,
  midConfig = 2,
  midDICER = 3,
};

constexpr std::uint8_t kModIds = midDICER + 1;

}  // namespace Cfg
