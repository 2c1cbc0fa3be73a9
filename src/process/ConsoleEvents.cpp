#include "process/ConsoleEvents.h"

#include "platform/Platform.h"
#include "process/Exit.h"
#include "text/Line.h"

namespace ConsoleEvents {
namespace {

// The stop's line goes out in one write as the exit sequence begins, so that
// output of the main thread, which goes on meanwhile, neither splits it nor
// follows it; an event that finds the sequence running ends the process at
// once with 9, its line written.
[[noreturn]] void Stop(std::string_view why) {
  Line<64> line;
  Exit::Interrupt(line.Add("ConSigs: ").Add(why).End().View());
}

// Logging off is left to the system's own handling.
bool Handle(Platform::ConsoleEvent event) {
  if (event == Platform::ConsoleEvent::Logoff) return false;
  Stop("Signal received, terminating.");
}

}  // namespace

void Watch() {
  if (!Platform::WatchConsoleEvents(Handle)) Stop("Installation failed.");
}

}  // namespace ConsoleEvents
