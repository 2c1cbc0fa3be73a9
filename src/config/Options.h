// The options of a run: three flags and the parameters of the distribution
// check, read from the command line's words.
#pragma once

#include <cstdint>

#include "config/ArgScanner.h"

struct Options {
  bool debug = false;               // -d
  bool verbose = false;             // -v: the configuration display also goes to standard output
  std::uint32_t probes = 33554432;  // -n
  std::uint32_t range = 65536;      // -r
  std::uint32_t classes = 17;       // -c
  bool chiSquare = false;           // -s: the chi-square verdict follows the table
};

// What reading the command line came to. Short of Ok, the scanner's current
// word is the one that stopped it.
enum class Outcome : std::uint8_t {
  Ok,
  Help,      // -h or -?
  LongHelp,  // --help, which is answered before the log is opened
  Version,   // --version
  InvalidOption,
  InvalidNumber,
  UnexpectedArgument,
};

struct Parsed {
  Outcome outcome;
  Options options;
};

// Reads the options from the scanner's next word on, without printing or
// stopping anything.
Parsed Parse(ArgScanner& args);
