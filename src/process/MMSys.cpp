/*
 * Raises the timer resolution at start-up and gives it back through a step of the termination
 * chain.
 */
#include "process/MMSys.h"

#include "platform/Platform.h"
#include "process/Lib3.h"

namespace MMSys {
namespace {

bool initialised = false;
RTS::Proc oldTerm;

void DoneModule() {
  if (Platform::TimeEndPeriod(1) != 0) Lib3::FatalError(Types::Of("MMSys: timeEndPeriod failed"));
  oldTerm();
}

}  // namespace

void Init() {
  if (initialised) return;
  initialised = true;
  // Must come first: it sets the chain's tail, and would overwrite a step installed before it.
  Lib3::Init();
  if (Platform::TimeBeginPeriod(1) != 0)
    Lib3::FatalError(Types::Of("MMSys: timeBeginPeriod failed"));
  Lib3::Terminate(DoneModule, oldTerm);
}

std::uint32_t Ticks() { return Platform::TimeGetTime(); }

}  // namespace MMSys
