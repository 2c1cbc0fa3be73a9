// Turns console events (Ctrl-C, Ctrl-Break, the console's closing, the
// system's shutdown) into an orderly stop.
#pragma once

namespace ConsoleEvents {

// From now on an event stops the run through the exit sequence, with a
// line that says so; a handler that cannot be installed ends the run.
void Watch();

}  // namespace ConsoleEvents
