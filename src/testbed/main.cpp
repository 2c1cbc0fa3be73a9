// The process entry.
#include "platform/Platform.h"
#include "process/RTS.h"
#include "testbed/dicer.h"

int main(int argc, char** argv) {
  // Platform start-up comes first, since dicer::Main already relies on the platform.
  Platform::Start(argc, argv);
  RTS::Run(dicer::Main);
}
