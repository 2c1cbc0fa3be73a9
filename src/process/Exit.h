// How the process ends. Every way of ending goes through one exit
// sequence: it takes the console, settles lost output, runs the closing
// steps newest first and ends the process with the run's status.
//
//   how the run ends                               status
//   -------------------------------------------    -------------------------
//   Stop, Fail, an unhandled error, a console      the return code: 255 until
//   event, or the body of Run returning            the run sets another
//   ... and standard output lost a line            9 where the code was 0
//   a closing step raises an error                 9, once the other steps
//                                                  have run
//   a closing step stops (Fail)                    9 at once
//   an interrupt while the sequence runs           9 at once, a guarded
//                                                  write finished first
//
// A stop asked for by any other thread while the sequence runs holds that
// thread until the sequence has ended the process; but an interrupt (a
// console event) that finds the sequence running ends the process at once
// with 9, as soon as no line is half-written.
// Long because every way of ending, on any thread and at any moment,
// meets in this one sequence.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string_view>

namespace Exit {

using Step = void (*)();

// The error that a failed system service raises. Run reports it and stops;
// inside a closing step it ends that step, is reported the same way and
// makes the status 9. Its text is kept in place, so that an error can be
// raised when memory has run out.
struct Error {
  std::uint32_t number;
  char text[160];
  std::string_view Text() const;
};

// The error of a failed system service: its number and its text.
Error ErrorOf(std::uint32_t number, std::string_view text);
// The error that the platform's error number stands for, its text naming
// what failed: "operation object: " and the system's own words.
Error SystemError(int error, std::string_view operation, std::string_view object);

// Writes the report of an error that nothing handles: an empty line, then
// "#RTS: unhandled exception #", its number and its text. On standard
// output, or on standard error when standard output is what failed.
void Report(const Error& e, bool onStandardError = false);

// The return code: what the run ends with unless a rule of the table above
// says otherwise. A code set once the sequence has begun, on any thread,
// comes too late and is dropped: a body cut off by a stop cannot make the
// run a success.
void SetReturnCode(std::uint8_t code);
std::uint8_t ReturnCode();

// Adds a step to the closing steps, which the sequence runs newest first.
void AddClosingStep(Step step);

[[noreturn]] void Stop();
// A stop with a line that tells why, for a stop that another thread asks
// for: the line goes out once the sequence has taken the console, so that
// no line of the thread it stops follows it, and only when this stop is the
// one that ends the run.
[[noreturn]] void StopWithLine(std::string_view line);
// A stop for a console event: as StopWithLine where it begins the
// sequence. One that finds the sequence running (its closing line waiting
// for a lock another process holds, say) writes its line and ends the
// process at once with 9; a write that WholeWrite guards is finished
// first, so that no line is left half-written, but a wait for a lock is no
// write and is not waited for.
[[noreturn]] void Interrupt(std::string_view line);

// Guards a write that an interrupt must not cut short: the interrupt waits
// until it is done, and a write that would begin after the interrupt has
// come does not begin (the thread waits for the process's end).
class WholeWrite {
 public:
  WholeWrite();
  ~WholeWrite();
  WholeWrite(const WholeWrite&) = delete;
  WholeWrite& operator=(const WholeWrite&) = delete;
};

// Writes the message and a line end to standard error, then stops.
[[noreturn]] void Fail(std::string_view message);

// Raises an unhandled error.
[[noreturn]] void Raise(const Error& e);
// Raises the error of an allocation that found no memory for what.
[[noreturn]] void OutOfMemory(std::string_view what);

// n value-initialised elements, or the error of no memory for what.
template <typename T>
std::unique_ptr<T[]> NewArray(std::size_t n, std::string_view what) {
  std::unique_ptr<T[]> array(new (std::nothrow) T[n]());
  if (!array) OutOfMemory(what);
  return array;
}

// Runs the program's body: an error that escapes it, the program's own or
// any other (no memory, an exception of the standard library), is
// reported on standard output and stops the run; a body that returns stops
// it too.
[[noreturn]] void Run(Step body);

}  // namespace Exit
