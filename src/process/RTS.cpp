#include "process/RTS.h"

#include <atomic>
#include <cassert>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "logging/SO.h"
#include "platform/Platform.h"
#include "process/IO.h"

namespace RTS {
namespace {

constexpr int kMaxFinals = 8;
Proc finals[kMaxFinals];
int finalCount = 0;

// Memory kept for the one error that a run out of memory raises, and what
// throwing one takes at most.
constexpr std::size_t kReserve = 4096;
constexpr std::size_t kThrowRoom = sizeof(Error) + 256;
void* reserve = nullptr;

// Whether the memory that throwing takes is there. The block is held in a
// volatile place so that no compiler leaves out the allocation as unused.
bool RoomToThrow() {
  static void* volatile room;
  room = std::malloc(kThrowRoom);
  bool there = room != nullptr;
  std::free(room);
  return there;
}

std::atomic<bool> exiting{false};
thread_local bool runsExitSequence = false;

[[noreturn]] void HoldForever() {
  for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

}  // namespace

Error ErrorOf(std::uint32_t number, Types::Text text) {
  Error e;
  e.number = number;
  SO::TBuffer b;
  SO::Init(b, e.text);
  SO::WrStr(b, text);
  e.text[sizeof e.text - 1] = '\0';
  return e;
}

Error SystemError(int error, Types::Text operation, Types::Text object) {
  char a[160];
  SO::TBuffer b;
  SO::Init(b, a);
  SO::WrStr(b, operation);
  SO::WrChar(b, ' ');
  SO::WrStr(b, object);
  SO::WrStr(b, Types::Of(": "));
  char reason[96];
  Platform::ErrorText(error, reason, sizeof reason);
  SO::WrStr(b, Types::Of(reason));
  return ErrorOf(static_cast<std::uint32_t>(error), Types::Text{a, b.l});
}

void Report(const Error& e, bool onStdErr) {
  char a[256];
  SO::TBuffer b;
  SO::Init(b, a);
  SO::WrLn(b);
  SO::WrStr(b, Types::Of("#RTS: unhandled exception #"));
  SO::WrLngCard(b, e.number, 1);
  if (e.text[0] != '\0') {
    SO::WrStr(b, Types::Of(": "));
    SO::WrStr(b, Types::Of(e.text));
  }
  SO::WrLn(b);
  (onStdErr ? IO::ErrStr : IO::WrStr)(Types::Text{a, b.l});
}

void AddFinal(Proc p) {
  assert(finalCount < kMaxFinals && "room for every module's final procedure");
  if (finalCount < kMaxFinals) finals[finalCount++] = p;
}

void Halt(std::uint8_t n) { HaltWithLine(n, Types::Text{"", 0}); }

void HaltWithLine(std::uint8_t n, Types::Text line) {
  if (exiting.exchange(true)) {
    if (runsExitSequence) Platform::ExitProcess(n);
    HoldForever();
  }
  runsExitSequence = true;
  IO::Reserve();
  IO::WrStr(line);
  std::uint8_t status = n;
  while (finalCount > 0) {
    Proc p = finals[--finalCount];
    try {
      p();
    } catch (const Error& e) {
      // A failure while ending is never silent and never a success.
      Report(e);
      status = 9;
    }
  }
  Platform::ExitProcess(status);
}

void Raise(std::uint32_t number, Types::Text text) { Raise(ErrorOf(number, text)); }

// Throwing an error takes memory: the block kept since the frame began is
// given back first, so that a run that has run out of memory still reaches
// its report. Where not even that was left, the error cannot be thrown: it
// is reported where it arose, and the run stops as its frame would stop it.
void Raise(const Error& e) {
  std::free(reserve);
  reserve = nullptr;
  if (!RoomToThrow()) {
    Report(e);
    Halt(9);
  }
  throw e;
}

void Run(Proc body) {
  reserve = std::malloc(kReserve);
  try {
    body();
  } catch (const Error& e) {
    Report(e);
    Halt(9);
  }
  Halt(0);
}

}  // namespace RTS
