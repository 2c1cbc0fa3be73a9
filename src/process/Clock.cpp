#include "process/Clock.h"

#include <atomic>

#include "platform/Platform.h"
#include "process/Exit.h"

namespace Clock {
namespace {

// Process-wide, as every log line of any thread counts from it.
std::atomic<std::uint32_t> start{0};

void GiveBackPeriod() {
  if (!Platform::EndFinePeriod()) Exit::Fail("MMSys: timeEndPeriod failed");
}

}  // namespace

void Start() {
  if (!Platform::BeginFinePeriod()) Exit::Fail("MMSys: timeBeginPeriod failed");
  Exit::AddClosingStep(GiveBackPeriod);
  start.store(Platform::MonotonicMs());
}

std::uint32_t Ticks() { return Elapsed(start.load(), Platform::MonotonicMs()); }

}  // namespace Clock
