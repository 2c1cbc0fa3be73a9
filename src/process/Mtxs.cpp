/*
 * Builds mutexes out of heap memory and platform critical sections. Init readies the heap's lock,
 * under which New allocates; Req and Rel then work on the section itself.
 */
#include "process/Mtxs.h"

#include "process/Heap.h"
#include "process/RTS.h"

namespace Mtxs {
namespace {

bool initialised = false;

}  // namespace

void Init() {
  if (initialised) return;
  initialised = true;
  Heap::Init();
}

Mutex New() {
  void* a;
  Heap::ALLOCATE(a, sizeof(Platform::CriticalSection));
  // Raise does not return, so a is never null below.
  if (a == nullptr)
    RTS::Raise(static_cast<std::uint32_t>(Platform::OutOfMemoryError()),
               Types::Of("allocate mutex: out of memory"));
  Mutex m = static_cast<Mutex>(a);
  Platform::InitializeCriticalSection(*m);
  return m;
}

void Req(Mutex m) { Platform::EnterCriticalSection(*m); }

void Rel(Mutex m) { Platform::LeaveCriticalSection(*m); }

}  // namespace Mtxs
