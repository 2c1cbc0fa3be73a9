// Recursive mutexes: a thread that holds one may request it again; each
// Req is matched by one Rel. They live until the process ends.
#pragma once

#include "platform/Platform.h"

namespace Mtxs {

using Mutex = Platform::CriticalSection*;

void Init();

Mutex New();
void Req(Mutex m);
void Rel(Mutex m);

}  // namespace Mtxs
