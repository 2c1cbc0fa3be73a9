#include "process/ConSigs.h"

#include <cstdint>

#include "logging/SO.h"
#include "platform/Platform.h"
#include "process/IO.h"
#include "process/RTS.h"

namespace ConSigs {
namespace {

bool initialised = false;

// The stop's line goes out in one write as the exit sequence begins, so that
// output of the main thread, which goes on meanwhile, neither splits it nor
// follows it.
[[noreturn]] void Stop(Types::Text s) {
  char a[64];
  SO::TBuffer b;
  SO::Init(b, a);
  SO::WrStr(b, Types::Of("ConSigs: "));
  SO::WrStr(b, s);
  SO::WrLn(b);
  RTS::HaltWithLine(9, Types::Text{a, b.l});
}

bool Handler(std::uint32_t ct) {
  if (ct > Platform::kCtrlShutdown || ct == Platform::kCtrlLogoff) return false;
  Stop(Types::Of("Signal received, terminating."));
}

}  // namespace

void Init() {
  if (initialised) return;
  initialised = true;
  IO::Init();
  if (!Platform::SetConsoleCtrlHandler(Handler, true)) Stop(Types::Of("Installation failed."));
}

}  // namespace ConSigs
