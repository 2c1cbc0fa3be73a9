/*
 * Serialises platform allocations; Init must run before the first request of nonzero size, as that
 * request enters the lock.
 */
#include "process/Heap.h"

#include "platform/Platform.h"

namespace Heap {
namespace {

bool initialised = false;
Platform::CriticalSection cs;

}  // namespace

void Init() {
  // Initialising the lock again could reset it while a thread holds it.
  if (initialised) return;
  initialised = true;
  Platform::InitializeCriticalSection(cs);
}

void ALLOCATE(void*& a, std::uint32_t l) {
  if (l == 0) {
    a = nullptr;
    return;
  }
  Platform::EnterCriticalSection(cs);
  a = Platform::Allocate(l);
  Platform::LeaveCriticalSection(cs);
}

}  // namespace Heap
