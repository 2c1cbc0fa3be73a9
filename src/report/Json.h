// The results as JSON documents (--format json), one a run: the program,
// the self-tests and the configuration, then the table with its verdict,
// the identification or the verification, one function each. Every
// number is exact, and a count that may pass 2^53 comes also as a string.
#pragma once

#include <string>

#include "config/Options.h"
#include "identify/Identification.h"
#include "report/Results.h"

namespace Json {

void WriteTable(const Options& o, const Report::SelfTests& s, const Report::Table& t);
void WriteIdentification(const Options& o, const Report::SelfTests& s,
                         const Identify::Identification& id);
void WriteVerification(const Options& o, const Report::SelfTests& s, const Report::Verification& v);

// The number of the run's first draw: after the skip, from the seed's
// first draw, or for a check without --seed after the self-test's draws.
std::string FirstDraw(const Options& o, const Report::SelfTests& s);

}  // namespace Json
