// Allocation under one process-wide lock.
#pragma once

#include <cstdint>

namespace Heap {

void Init();

// a := l bytes of fresh memory; empty (nullptr) when l is 0 or memory is
// exhausted.
void ALLOCATE(void*& a, std::uint32_t l);

}  // namespace Heap
