#include "process/Clock.h"

#include <atomic>

#include "platform/Platform.h"

namespace Clock {
namespace {

// Process-wide, as every log line of any thread counts from it.
std::atomic<std::uint32_t> start{0};

}  // namespace

void Start() { start.store(Platform::MonotonicMs()); }

std::uint32_t Ticks() { return Elapsed(start.load(), Platform::MonotonicMs()); }

}  // namespace Clock
