// The process entry.
#include "platform/Platform.h"
#include "process/Exit.h"
#include "run/TestBed.h"

int main(int argc, char** argv) {
  Platform::Start(argc, argv);
  Exit::Run(TestBed::Run);
}
