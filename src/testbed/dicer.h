// The test bed: brings the modules up, runs the generator self-tests and
// the distribution check.
#pragma once

#include <cstdint>

#include "testbed/Classes.h"

namespace dicer {

using Classes::kMaxClasses;

// The classes of a check: how many are in use, each one's width and the
// probes that fell into it.
struct TTable {
  std::uint32_t cls;
  std::uint32_t wids[kMaxClasses];
  std::uint32_t prbs[kMaxClasses];
};

// Start-up, then the run: register with the log, Test, Check, return code 0.
void Main();

// Prints the tick-arithmetic and the generator-comparison result lines;
// stops the program at the first disagreement of the generators.
void Test();

// Validates the check's parameters, draws the probes and prints the table
// of observed and expected counts per class.
void Check();

// Lays out the classes of valid parameters and counts cnt probes of the
// generator into them, on as many threads as pay; the generator ends where
// cnt single draws leave it.
void Count(TTable& t, std::uint32_t cnt, std::uint32_t rng, std::uint32_t cls);

}  // namespace dicer
