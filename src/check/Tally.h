// The check's table: the classes of a range, the probes counted into each,
// and what each class expects, for the table and for the verdict.
#pragma once

#include <cstdint>

#include "check/Classes.h"
#include "generators/LaggedFibonacci.h"
#include "text/Expected.h"

namespace Tally {

// A check's classes and the probes that fell into each.
struct ClassTable {
  Classes::Layout layout;
  std::uint32_t counts[Classes::kMaxClasses];
  std::uint32_t probes;  // counted in all
};

// One class of the table: its count against the table's expectation,
// width / range * probes, and the count that uniform 16-bit words reduced
// by the range give, which the verdict expects (the same where the range
// divides 65536; elsewhere the values below 65536 mod range come once
// more in 65536 words).
struct Row {
  std::uint32_t count, width;
  double expected, error;
  double wordsExpected;
};

// Counts the next `probes` draws of g into the layout's classes, on as
// many threads as pay; g ends where as many single draws leave it. A seam
// of the threads' chunks whose states disagree is refused ("Check: the
// jump ahead of the generator disagrees with its draws").
Expected<ClassTable> OfGenerator(Classes::Layout layout, LaggedFibonacci::State& g,
                                 std::uint32_t probes);

Row RowOf(const ClassTable& t, std::uint32_t i);

// What the verdict expects in class i: the count of uniform 16-bit words
// reduced by the range, as the check reduces them.
double WordsExpected(const ClassTable& t, std::uint32_t i);

}  // namespace Tally
