#include "process/Lib3.h"

#include <atomic>

#include "process/IO.h"

namespace Lib3 {
namespace {

// Marks the return code as settled: the chain has begun, and the code that
// its steps record is the one the process exits with.
constexpr std::uint16_t kSettled = 0x100;

bool initialised = false;
// Set by the main thread, read by whichever thread runs the exit sequence.
std::atomic<std::uint16_t> rc;
RTS::Proc term;

// Output that standard output did not take (a full disk) is no success:
// it is reported on standard error, and a run that would end with 0 ends
// with 9, which the log's closing line records.
void SettleLostOutput() {
  int error = IO::LostOutput();
  if (error == 0) return;
  RTS::Report(RTS::SystemError(error, Types::Of("write"), Types::Of("standard output")), true);
  if (ReturnCode() == 0) SetReturnCode(9);
}

void DoneModule() {
  SettleLostOutput();
  rc.fetch_or(kSettled);
  term();
}

void FINALLY() { DoneModule(); }

void InitModule() {
  SetReturnCode(255);
  term = Halt;
}

}  // namespace

void Init() {
  if (initialised) return;
  initialised = true;
  IO::Init();
  RTS::AddFinal(FINALLY);
  InitModule();
}

// A code set once the chain has begun comes too late and is dropped.
void SetReturnCode(std::uint8_t x) {
  std::uint16_t v = rc.load();
  while ((v & kSettled) == 0 && !rc.compare_exchange_weak(v, x)) {
  }
}

std::uint8_t ReturnCode() { return static_cast<std::uint8_t>(rc.load() & 0xFF); }

void Terminate(RTS::Proc p, RTS::Proc& old) {
  old = term;
  term = p;
}

void Halt() { RTS::Halt(ReturnCode()); }

void FatalError(Types::Text s) {
  IO::ErrStr(s);
  IO::ErrLn();
  RTS::Halt(9);
}

}  // namespace Lib3
