// The start-up sequence's reading of the command line (the module
// "Config" of the log): the answers to -h, --help and --version, the
// message of a command line in error, and the configuration's display.
#pragma once

#include "config/Options.h"

namespace StartUp {

// Reads the command line once, before the log is opened. With --emit,
// standard output carries the words alone from here on, and with --format
// csv, json or svg the results alone, so that no text of a failing start
// reaches a program that reads them. What the command line was read as
// is returned for the steps below to act on; the directory the log is to
// be kept in is among it.
Parsed ReadEarly();

// Answers --help and --version, before the log is opened, so that they
// answer where the directory cannot be written and leave no run in the
// log; true where one was answered, and the run then ends with status 0.
bool AnswerEarly(const Parsed& parsed);

// Registers the module with the log and acts on the options read: -h shows
// the help (true: the run then ends with status 0), a command line in error
// ends the run with its message on standard error. Else the display goes
// to the log, and false.
bool Answer(const Parsed& parsed);

}  // namespace StartUp
