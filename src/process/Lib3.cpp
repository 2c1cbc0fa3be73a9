#include "process/Lib3.h"

#include <atomic>

#include "process/IO.h"

namespace Lib3 {
namespace {

bool initialised = false;
// Set by the main thread, read by whichever thread runs the exit sequence.
std::atomic<std::uint8_t> rc;
RTS::Proc term;

void DoneModule() { term(); }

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

void SetReturnCode(std::uint8_t x) { rc.store(x, std::memory_order_relaxed); }

std::uint8_t ReturnCode() { return rc.load(std::memory_order_relaxed); }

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
