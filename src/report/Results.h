// What a run hands the report to write: the self-tests' results, a
// check's table with its verdict and a verification's outcome, each of the
// type of the module that finds it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "check/ChiSquare.h"
#include "check/Tally.h"
#include "streams/Verify.h"

namespace Report {

struct SelfTests {
  std::uint32_t exceptionTest;  // FFFFFFFF + 2 in tick arithmetic: 1
  std::uint32_t draws;          // compared, all equal
};

// A class of the table, and the verdict: the check's own types.
using Row = Tally::Row;
using Verdict = ChiSquare::Verdict;
using Verification = Verify::Verification;

struct Table {
  std::span<const Row> rows;
  bool verdictAsked;               // -s
  std::optional<Verdict> verdict;  // none without probes
  std::uint64_t probes;            // counted: -n's, or the words of --input
};

}  // namespace Report
