// The configuration record: the program's identity, the working directory,
// two flags and the parameters of the distribution check. Filled once at
// start-up from the defaults and the command line, read-only afterwards.
#pragma once

#include <cstdint>

#include "logging/SO.h"

namespace Config {

void Init();

struct TDataDesc {
  char prg[16];  // program name
  std::uint32_t ver;
  char ext[32];       // version date
  char dir[128];      // working directory at start-up
  bool dbg;           // debug flag
  bool vrb;           // the configuration display also goes to standard output
  std::uint32_t cnt;  // probe count
  std::uint32_t rng;  // value range
  std::uint32_t cls;  // class count
};

extern TDataDesc data;

// Appends the one-line identification of the program.
void WrInfo(SO::TBuffer& b);

}  // namespace Config
