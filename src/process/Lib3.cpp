#include "process/Lib3.h"

#include "process/IO.h"

namespace Lib3 {
namespace {

bool initialised = false;
std::uint8_t rc;
RTS::Proc term;

void DoneModule() { term(); }

void FINALLY() { DoneModule(); }

void InitModule() {
  rc = 255;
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

void SetReturnCode(std::uint8_t x) { rc = x; }

std::uint8_t ReturnCode() { return rc; }

void Terminate(RTS::Proc p, RTS::Proc& old) {
  old = term;
  term = p;
}

void Halt() { RTS::Halt(rc); }

void FatalError(Types::Text s) {
  IO::ErrStr(s);
  IO::ErrLn();
  RTS::Halt(9);
}

}  // namespace Lib3
