/*
 * Holds the platform's fine timer period until the exit sequence.
 */
#include "process/FinePeriod.h"

#include "platform/Platform.h"
#include "process/Exit.h"

namespace FinePeriod {
namespace {

void GiveBack() {
  // Failing inside a closing step ends the process with 9 at once, skipping older steps.
  if (!Platform::EndFinePeriod()) Exit::Fail("MMSys: timeEndPeriod failed");
}

}  // namespace

void Hold() {
  if (!Platform::BeginFinePeriod()) Exit::Fail("MMSys: timeBeginPeriod failed");
  Exit::AddClosingStep(GiveBack);
}

}  // namespace FinePeriod
