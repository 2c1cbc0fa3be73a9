#include "process/ConSigs.h"

#include <cstdint>

#include "logging/SO.h"
#include "platform/Platform.h"
#include "process/IO.h"
#include "process/RTS.h"

namespace ConSigs {
namespace {

bool initialised = false;

// The whole line goes out in one write, so that output of the main thread,
// which goes on meanwhile, never splits it.
void Message(Types::Text s) {
  char a[64];
  SO::TBuffer b;
  SO::Init(b, a);
  SO::WrStr(b, Types::Of("ConSigs: "));
  SO::WrStr(b, s);
  SO::WrLn(b);
  IO::WrStr(Types::Text{a, b.l});
}

bool Handler(std::uint32_t ct) {
  if (ct > Platform::kCtrlShutdown || ct == Platform::kCtrlLogoff) return false;
  Message(Types::Of("Signal received, terminating."));
  RTS::Halt(9);
}

}  // namespace

void Init() {
  if (initialised) return;
  initialised = true;
  IO::Init();
  if (!Platform::SetConsoleCtrlHandler(Handler, true)) {
    Message(Types::Of("Installation failed."));
    RTS::Halt(9);
  }
}

}  // namespace ConSigs
