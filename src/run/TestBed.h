// The test bed: the run's start-up sequence, the generators' self-test and
// the distribution check.
#pragma once

#include <cstdint>

#include "check/Classes.h"
#include "config/Options.h"
#include "generators/LaggedFibonacci.h"
#include "generators/Reference.h"
#include "report/Report.h"

namespace TestBed {

// The reference and the generator under test, as a run starts them: the
// reference never seeded, the generator seeded with 12345.
struct Generators {
  Reference::State reference = Reference::Unseeded();
  LaggedFibonacci::State tested = LaggedFibonacci::Seeded(LaggedFibonacci::kRunSeed);
};

// A check's classes and the probes that fell into each.
struct ClassTable {
  Classes::Layout layout;
  std::uint32_t probes[Classes::kMaxClasses];
};

// The whole run: start-up, the self-test, then what the options ask for
// (the check, --emit, --verify or --input). Returns the status of a run
// that ends in order: 0, or 1 where --verify found a word that differs;
// every other end goes through the exit sequence on its way.
std::uint8_t Run();

// Prints the tick-arithmetic and the generator-comparison lines; stops the
// run at the first disagreement of the generators, which both advance by
// the draws compared.
Report::SelfTests SelfTest(Generators& g);

// Validates the check's options, counts the probes (the generator's draws
// from g, or with --input a file's words) and prints the table of observed
// and expected counts per class, and with -s the verdict, as text or as
// the results --format asks for.
void Check(const Options& o, LaggedFibonacci::State& g, const Report::SelfTests& tests);

// Lays out the classes of valid parameters and counts the probes of the
// generator into them, on as many threads as pay; the generator ends where
// as many single draws leave it.
ClassTable Count(LaggedFibonacci::State& g, std::uint32_t probes, std::uint32_t range,
                 std::uint32_t classes);

}  // namespace TestBed
