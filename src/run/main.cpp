// The process entry.
#include "platform/Platform.h"
#include "process/Exit.h"
#include "run/TestBed.h"

int main(int argc, char** argv) {
  Platform::Start(argc, argv);
  // The one place that sets the status of a run that ended in order.
  Exit::Run([] { Exit::SetReturnCode(TestBed::Run()); });
}
