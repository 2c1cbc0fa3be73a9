// What a run hands the report to write: the self-tests' results and a
// check's table with its verdict.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace Report {

struct SelfTests {
  std::uint32_t exceptionTest;  // FFFFFFFF + 2 in tick arithmetic: 1
  std::uint32_t draws;          // compared, all equal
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

// The chi-square verdict of a table that had probes.
struct Verdict {
  double statistic;
  std::uint32_t degrees;
  double p;
  double log10P;     // also where p is too small for a double
  bool approximate;  // a class expects fewer than 5 probes
  // The range, where it does not divide 65536: the verdict then expects
  // uniform 16-bit words reduced by it, not the table's expected counts.
  std::uint32_t reducedBy;
};

struct Table {
  std::span<const Row> rows;
  bool verdictAsked;               // -s
  std::optional<Verdict> verdict;  // none without probes
  std::uint64_t probes;            // counted: -n's, or the words of --input
};

}  // namespace Report
