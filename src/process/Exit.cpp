#include "process/Exit.h"

#include <atomic>
#include <cassert>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <new>
#include <thread>

#include "platform/Platform.h"
#include "process/Console.h"
#include "text/Line.h"

namespace Exit {
namespace {

// Marks the return code as settled: the sequence has begun, and from that
// moment no code the run sets counts. One word holds both, so that a stop
// begun on one thread and a code set on another are ordered: a run that
// set 0 before the stop keeps it, a body that returns after the stop has
// begun (its output cut off) cannot make the status 0.
constexpr std::uint16_t kSettled = 0x100;
// Room for the closing steps: the log's closing line and the timer
// period's return, and two to spare.
constexpr int kMaxSteps = 4;
// Memory kept for the one error that a run out of memory raises, and what
// throwing one takes at most.
constexpr std::size_t kReserve = 4096;
constexpr std::size_t kThrowRoom = sizeof(Error) + 256;

// Process-wide, as the process ends once, from whichever thread stops it
// first: the return code with the mark of the sequence's start, the
// closing steps and the memory kept for the error of a run out of memory.
struct Sequence {
  std::atomic<std::uint16_t> code{255};
  Step steps[kMaxSteps] = {};
  int stepCount = 0;
  // Taken by the first thread that raises an error: two threads may raise
  // at once (a line of the run and a closing step), and it is freed once.
  std::atomic<void*> reserve = nullptr;
};
Sequence sequence;
// The writes under way that an interrupt lets finish, and whether an
// interrupt that ends the process has come: each side sets its own before
// it looks at the other's, so that either the write does not begin or the
// interrupt waits for it.
std::atomic<int> writing{0};
std::atomic<bool> interrupted{false};
// Whether the calling thread runs the sequence: a stop it asks for ends the
// process at once, where any other thread's waits.
thread_local bool runsSequence = false;

[[noreturn]] void HoldForever() {
  for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

// Whether the memory that throwing takes is there. The block is held in a
// volatile place so that no compiler leaves out the allocation as unused.
bool RoomToThrow() {
  static void* volatile room;
  room = std::malloc(kThrowRoom);
  bool there = room != nullptr;
  std::free(room);
  return there;
}

// Output that standard output did not take (a full disk) is no success:
// it is reported on standard error, and a run that would end with 0 ends
// with 9, which the log's closing line records.
void SettleLostOutput() {
  int error = Console::LostOutput();
  if (error == 0) return;
  Report(SystemError(error, "write", "standard output"), true);
  if (ReturnCode() == 0) sequence.code.store(kSettled | 9);
}

// The error in flight, as the report of an error that nothing handles:
// the program's own with its number and text, anything else as what the
// standard library says of it.
Error Unexpected() {
  try {
    throw;
  } catch (const Error& e) {
    return e;
  } catch (const std::bad_alloc&) {
    return SystemError(Platform::OutOfMemoryError(), "allocate", "memory");
  } catch (const std::exception& e) {
    return ErrorOf(0, e.what());
  } catch (...) {
    return ErrorOf(0, "an error of unknown kind");
  }
}

// A failure while ending is never silent and never a success.
bool RunClosingSteps() {
  bool failed = false;
  while (sequence.stepCount > 0) {
    Step step = sequence.steps[--sequence.stepCount];
    try {
      step();
    } catch (...) {
      Report(Unexpected());
      failed = true;
    }
  }
  return failed;
}

}  // namespace

std::string_view Error::Text() const {
  std::string_view whole(text, sizeof text);
  return whole.substr(0, whole.find('\0'));
}

Error ErrorOf(std::uint32_t number, std::string_view text) {
  Error e{number, {}};
  text.copy(e.text, sizeof e.text - 1);
  return e;
}

Error SystemError(int error, std::string_view operation, std::string_view object) {
  char reason[96];
  Platform::ErrorText(error, reason, sizeof reason);
  Line<sizeof(Error::text)> text;
  text.Add(operation).Add(' ').Add(object).Add(": ").Add(reason);
  return ErrorOf(static_cast<std::uint32_t>(error), text.View());
}

void Report(const Error& e, bool onStandardError) {
  Line<256> report;
  report.End().Add("#RTS: unhandled exception #").Number(e.number);
  if (!e.Text().empty()) report.Add(": ").Add(e.Text());
  report.End();
  Console::Write(onStandardError ? Console::Stream::Err : Console::Stream::Out, report.Whole());
}

void SetReturnCode(std::uint8_t code) {
  std::uint16_t v = sequence.code.load();
  while ((v & kSettled) == 0 && !sequence.code.compare_exchange_weak(v, code)) {
  }
}

std::uint8_t ReturnCode() { return static_cast<std::uint8_t>(sequence.code.load() & 0xFF); }

void AddClosingStep(Step step) {
  assert(sequence.stepCount < kMaxSteps && "room for every closing step");
  if (sequence.stepCount < kMaxSteps) sequence.steps[sequence.stepCount++] = step;
}

void Stop() { StopWithLine({}); }

namespace {

// The sequence, on the thread whose stop began it.
[[noreturn]] void RunSequence(std::string_view line) {
  runsSequence = true;
  Console::Reserve();
  Console::Write(Console::Stream::Out, line);
  SettleLostOutput();
  bool failed = RunClosingSteps();
  Platform::Exit(failed ? 9 : ReturnCode());
}

// Whether the sequence had begun; if not, the caller begins it.
bool Begun() { return (sequence.code.fetch_or(kSettled) & kSettled) != 0; }

}  // namespace

void StopWithLine(std::string_view line) {
  if (!Begun()) RunSequence(line);
  if (runsSequence) Platform::Exit(9);
  HoldForever();
}

void Interrupt(std::string_view line) {
  if (!Begun()) RunSequence(line);
  if (runsSequence) Platform::Exit(9);
  interrupted.store(true);
  Console::WriteEnding(Console::Stream::Out, line);
  while (writing.load() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  Platform::Exit(9);
}

WholeWrite::WholeWrite() {
  writing.fetch_add(1);
  if (!interrupted.load()) return;
  writing.fetch_sub(1);
  HoldForever();
}

WholeWrite::~WholeWrite() { writing.fetch_sub(1); }

void Fail(std::string_view message) {
  Console::WriteLine(Console::Stream::Err, message);
  Stop();
}

// Throwing an error takes memory: the block kept since Run began is given
// back first, so that a run that has run out of memory still reaches its
// report. Where not even that was left, the error cannot be thrown: it is
// reported where it arose, and the run stops as Run would stop it.
void Raise(const Error& e) {
  std::free(sequence.reserve.exchange(nullptr));
  if (!RoomToThrow()) {
    Report(e);
    Stop();
  }
  throw e;
}

void OutOfMemory(std::string_view what) {
  Raise(SystemError(Platform::OutOfMemoryError(), "allocate", what));
}

void Run(Step body) {
  sequence.reserve.store(std::malloc(kReserve));
  try {
    body();
  } catch (...) {
    Report(Unexpected());
  }
  Stop();
}

}  // namespace Exit
