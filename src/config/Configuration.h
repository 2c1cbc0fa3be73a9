// The start-up steps of the module "Config": the answers to --help and
// --version, the run's options with their help and errors, and the
// configuration display in the log.
#pragma once

#include "config/Options.h"

namespace Configuration {

// What the command line asks for before the log is opened: --help and
// --version are answered and end the run with status 0, so that they
// answer where the directory cannot be written and leave no run in the
// log; with --emit, standard output carries the words alone from here on,
// and with --format csv or json the results alone, so that no text of a
// failing start reaches a program that reads them. Returns what the
// command line was read as, for Read to act on; the directory the log is
// to be kept in is among it.
Parsed ReadEarly();

// Registers the module with the log and acts on the options read: -h shows the
// help and ends the run with status 0, a command line in error ends it
// with a message on standard error. Then the display: one log line each,
// also on standard output with -v (on standard error with --emit, whose
// standard output carries the words alone).
Options Read(const Parsed& parsed);

}  // namespace Configuration
