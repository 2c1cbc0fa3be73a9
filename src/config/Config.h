// The configuration record: the program's identity, the working directory,
// three flags and the parameters of the distribution check. Filled once at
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
  bool chi;           // the chi-square verdict follows the table
};

extern TDataDesc data;

// What reading the command line came to. Short of psOk, the scanner's
// current word (Args::str) is the one that stopped it.
enum TParse : std::uint8_t {
  psOk = 0,
  psHelp = 1,
  psInvalidOption = 2,
  psInvalidNumber = 3,
  psUnexpectedArgument = 4,
  psVersion = 5,
  psLongHelp = 6,  // --help, which is answered before the log is opened
};

// Reads the command line's options into d from its first word on, without
// printing or stopping anything.
TParse Parse(TDataDesc& d);

// Appends the program's name, version and version date.
void WrVersion(SO::TBuffer& b);
// Appends the one-line identification of the program.
void WrInfo(SO::TBuffer& b);

}  // namespace Config
