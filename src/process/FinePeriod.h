// The fine timer period of 1 ms, held for the whole run, so that ticks and
// waits are exact to the millisecond on systems whose timer is coarse by
// default (Windows).
#pragma once

#include "text/Expected.h"

namespace FinePeriod {

// Holds the period, and adds the closing step that gives it back: a period
// that the system does not take back makes the end fail (status 9). A
// period that the system refuses is refused, which ends the run.
Expected<Done> Hold();

}  // namespace FinePeriod
