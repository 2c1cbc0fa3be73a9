// Turns console control events (Ctrl-C, Ctrl-Break, console close,
// shutdown) into an orderly stop. Installing the handler is the whole of
// its initialisation.
#pragma once

namespace ConSigs {

void Init();

}  // namespace ConSigs
