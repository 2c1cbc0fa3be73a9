// The options of a run: three flags, the parameters of the distribution
// check and what the run does after its self-tests, read from the command
// line's words.
#pragma once

#include <cstdint>
#include <string>

#include "config/ArgScanner.h"

// What a run does after its self-tests.
enum class Mode : std::uint8_t {
  Check,   // the check of the generator's draws
  Emit,    // --emit: the generator's words to standard output
  Verify,  // --verify FILE: a file's words compared with the generator's
  Input,   // --input FILE: the check of a file's words
};

struct Options {
  bool debug = false;               // -d
  bool verbose = false;             // -v: the configuration display also goes to standard output
  std::uint32_t probes = 33554432;  // -n
  std::uint32_t range = 65536;      // -r
  std::uint32_t classes = 17;       // -c
  bool chiSquare = false;           // -s: the chi-square verdict follows the table
  bool probesGiven = false;         // -n was given
  Mode mode = Mode::Check;
  std::string file;  // of --verify and --input; "-" is standard input
};

// What reading the command line came to.
enum class Outcome : std::uint8_t {
  Ok,
  Help,      // -h or -?
  LongHelp,  // --help, which is answered before the log is opened
  Version,   // --version
  InvalidOption,
  InvalidNumber,
  UnexpectedArgument,
  MissingFileName,    // --verify or --input with no name or an empty one
  ConflictingOption,  // a second of --emit, --verify and --input
  NotWithMode,        // -n with --verify, or -r, -c or -s with --emit or --verify
};

struct Parsed {
  Outcome outcome;
  Options options;
  std::string stopped;  // short of Ok, the word that stopped the reading, if any
};

// Reads the options from the scanner's next word on, without printing or
// stopping anything.
Parsed Parse(ArgScanner& args);
