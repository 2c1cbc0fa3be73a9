// The return code, the termination chain and the fatal-error stop.
#pragma once

#include <cstdint>

#include "process/RTS.h"
#include "process/Types.h"

namespace Lib3 {

void Init();

void SetReturnCode(std::uint8_t x);
std::uint8_t ReturnCode();
// Installs p as the head of the termination chain; old receives the step it
// replaces, which p must call as its last action.
void Terminate(RTS::Proc p, RTS::Proc& old);
// Ends the process with the return code as its exit status.
[[noreturn]] void Halt();
// Writes s and a line end to standard error, then HALT(9): during the run
// the process ends with the return code (255 unless a module set it),
// inside a step of the termination chain at once with 9.
[[noreturn]] void FatalError(Types::Text s);

}  // namespace Lib3
