/*
 * Takes the fine timer period and, only once the system has granted it, queues the step that gives
 * it back.
 */
#include "process/FinePeriod.h"

#include "platform/Platform.h"
#include "process/Exit.h"

namespace FinePeriod {
namespace {

void GiveBack() {
  if (!Platform::EndFinePeriod()) Exit::Fail("MMSys: timeEndPeriod failed");
}

}  // namespace

Expected<Done> Hold() {
  if (!Platform::BeginFinePeriod()) return Refusal{"MMSys: timeBeginPeriod failed"};
  Exit::AddClosingStep(GiveBack);
  return Done{};
}

}  // namespace FinePeriod
