// The run's results, in every format: the self-tests' lines, the table of
// a check with its verdict, and the outcome of a verification, as text
// for people, or as CSV or JSON for programs (--format), whose numbers are
// exact. With CSV and JSON the self-tests' lines go to standard error as
// text, and the JSON document carries their results too. Nothing else
// writes results.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/Options.h"
#include "identify/Identification.h"
#include "report/Results.h"
#include "text/Line.h"

namespace Report {

// The self-tests' lines, as each test ends: the wrap-around sum, then the
// draws compared, all equal or up to the first that differs.
void WriteExceptionTest(std::uint32_t sum);
void WriteRandLibTest(bool equal, std::uint64_t draws);

// The verdict's line, as the text and the log give it.
Line<160> VerdictLine(const std::optional<Verdict>& v);
// The verification's line, as the text and the log give it.
Line<512> VerificationLine(const Options& o, const Verification& v);

void WriteTable(const Options& o, const SelfTests& s, const Table& t);

// An identification's lines as the text and the log give them, and the
// identification in the format --format asks for.
std::vector<std::string> IdentificationText(const Options& o, const Identify::Identification& id);
void WriteIdentification(const Options& o, const SelfTests& s, const Identify::Identification& id);
void WriteVerification(const Options& o, const SelfTests& s, const Verification& v);

}  // namespace Report
