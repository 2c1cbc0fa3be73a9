// The results as CSV tables (--format csv): a header and a row a class,
// a bit or a verification, one function each; what holds for the whole
// run (the verdict, the input, the rule found) is a further column of
// every row, so that one read of the file gives all.
#pragma once

#include "config/Options.h"
#include "identify/Identification.h"
#include "report/Results.h"

namespace Csv {

void WriteTable(const Options& o, const Report::Table& t);
void WriteIdentification(const Identify::Identification& id);
void WriteVerification(const Options& o, const Report::Verification& v);

}  // namespace Csv
