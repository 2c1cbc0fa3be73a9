// The run-time frame of the process: the list of final procedures, the
// once-only exit sequence that every way of ending goes through, and errors
// that nothing in the program handles.
#pragma once

#include <cstdint>

#include "process/Types.h"

namespace RTS {

using Proc = void (*)();

// The error that a failed system service raises. The run's frame reports it
// and stops; inside a final procedure it ends that procedure, is reported
// the same way and makes the exit status 9.
struct Error {
  std::uint32_t number;
  char text[160];
};

// The error of a failed system service: its number and its text.
Error ErrorOf(std::uint32_t number, Types::Text text);
// The error that the platform's error number stands for, its text naming
// what failed: "operation object: " and the system's own words.
Error SystemError(int error, Types::Text operation, Types::Text object);

// Writes the report of an error that nothing handles: an empty line, then
// "#RTS: unhandled exception #", its number and its text. On standard
// output, or on standard error when standard output is what failed.
void Report(const Error& e, bool onStdErr = false);

// Adds a final procedure; the exit sequence runs them newest first.
void AddFinal(Proc p);

// HALT(n): starts the exit sequence, which runs the final procedures and
// ends the process. Its status is the one the termination chain ends with
// (the return code) once the chain is installed, n before that, and 9 when
// a final procedure fails. A stop requested while the sequence runs ends
// the process at once with n when it comes from the thread that runs the
// sequence; any other thread is held until the sequence has ended the
// process.
[[noreturn]] void Halt(std::uint8_t n);
// HALT(n) with a line that tells why, for a stop that another thread asks
// for: the line goes out once the exit sequence has taken the console, so
// that no line of the thread it stops follows it, and only when this stop
// is the one that ends the run.
[[noreturn]] void HaltWithLine(std::uint8_t n, Types::Text line);

// Raises an unhandled error with its number and text.
[[noreturn]] void Raise(std::uint32_t number, Types::Text text);
[[noreturn]] void Raise(const Error& e);

// Runs the program's body inside the frame: an error that escapes it is
// reported on standard output and stops as HALT(9) does, so the run ends
// with its return code; a body that returns enters the exit sequence with
// status 0.
[[noreturn]] void Run(Proc body);

}  // namespace RTS
