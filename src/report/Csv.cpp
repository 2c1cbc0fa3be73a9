/*
 * Turns a table, an identification or a verification into CSV records with CR LF line ends and
 * sends them to the results through Put. Each writer emits its header first, and its cells must
 * follow the header's order and number. Values that hold for the whole run are repeated on every
 * record, and a value that does not apply leaves its cell empty, so the columns never shift.
 */
#include "report/Csv.h"

#include <cmath>
#include <string>

#include "generators/Rule.h"
#include "identify/Engines.h"
#include "process/Console.h"
#include "report/Findings.h"
#include "report/Writer.h"

namespace Csv {
namespace {

using Writer::CsvRow;

void Put(const std::string& s) { Console::WriteResults(s); }

// The verdict's columns: empty where the table had no probes, and the
// logarithm and the words' modulus empty where they are none.
void VerdictCells(CsvRow& row, const Report::Table& t) {
  if (!t.verdict) {
    // Six empty cells match the six names that WriteTable adds to the header when a verdict is
    // asked for.
    for (int k = 0; k < 6; ++k) row.Raw("");
    return;
  }
  const Report::Verdict& v = *t.verdict;
  row.Exact(v.statistic).Whole(v.degrees).Exact(v.p);
  row.Raw(std::isfinite(v.log10P) ? Writer::Exact(v.log10P) : "").Flag(v.approximate);
  row.Raw(v.reducedBy != 0 ? Writer::Whole(v.reducedBy) : "");
}

// The finding's four columns, rule, from, exactly and next, or four empty
// ones.
void FindingCells(CsvRow& row, const Identify::Identification& id) {
  if (std::optional<Identify::Finding> f = Identify::FirstFinding(id)) {
    row.Text(f->rule).Whole(f->from).Whole(f->exactly).Whole(f->next);
    return;
  }
  for (int k = 0; k < 4; ++k) row.Raw("");
}

}  // namespace

void WriteTable(const Options& o, const Report::Table& t) {
  std::string header = "class,count,width,expected,error";
  if (t.verdictAsked) {
    header += ",chi_square,degrees_of_freedom,p_value,p_value_log10,approximate,words_modulo";
  }
  if (o.mode == Mode::Input) header += ",file,words";
  CsvRow tail;
  // The empty first cell gives the tail its leading comma when cells follow; with no verdict asked
  // and no input file the tail stays empty, and records end after the five basic columns.
  tail.Raw("");
  if (t.verdictAsked) VerdictCells(tail, t);
  if (o.mode == Mode::Input) tail.Text(o.file).Whole(t.probes);
  Put(header + "\r\n");
  for (std::size_t i = 0; i < t.rows.size(); ++i) {
    const Report::Row& r = t.rows[i];
    CsvRow row;
    row.Whole(i).Whole(r.count).Whole(r.width).Exact(r.expected).Exact(r.error);
    Put(row.Cells() + tail.Cells() + "\r\n");
  }
}

void WriteIdentification(const Identify::Identification& id) {
  CsvRow finding;
  FindingCells(finding, id);
  std::string d =
      "bit,order,linear,log10_chance,polynomial,rule,from,exactly,next,words,above_random,cut\r\n";
  for (const Identify::Bit& b : id.view) {
    CsvRow row;
    row.Whole(b.bit).Whole(b.recurrence.order).Flag(b.linear).Exact(b.log10Chance);
    // The finding's four cells are already joined, so they go in raw as one piece: five cells
    // before, four here and three after fill the twelve columns.
    row.Text(Findings::Polynomial(b.recurrence)).Raw(finding.Cells()).Whole(id.words);
    d += row.Flag(b.aboveRandom).Flag(id.cut).Cells() + "\r\n";
  }
  Put(d);
}

// A rule's words are no draws of the generator: its draw column is empty.
void WriteVerification(const Options& o, const Report::Verification& v) {
  CsvRow row;
  row.Raw(v.equal ? "all equal" : "not equal").Whole(v.words);
  if (v.equal) {
    // Stands for word, draw, expected and read, which exist only where a word differs.
    for (int k = 0; k < 4; ++k) row.Raw("");
  } else {
    row.Whole(v.differs).Raw(o.rule ? "" : Writer::DrawOf(o.skip, v.differs).View());
    row.Whole(v.expected).Whole(v.read);
  }
  Put("outcome,words,word,draw,expected,read\r\n" + row.Cells() + "\r\n");
}

}  // namespace Csv
