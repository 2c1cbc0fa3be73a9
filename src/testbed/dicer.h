// The test bed: brings the modules up, runs the generator self-tests and
// the distribution check.
#pragma once

namespace dicer {

// Start-up, then the run: register with the log, Test, Check, return code 0.
void Main();

// Prints the tick-arithmetic and the generator-comparison result lines;
// stops the program at the first disagreement of the generators.
void Test();

// Validates the check's parameters, draws the probes and prints the table
// of observed and expected counts per class.
void Check();

}  // namespace dicer
