#include "report/Report.h"

#include <cassert>
#include <cmath>
#include <string>
#include <string_view>

#include "config/Version.h"
#include "generators/Rule.h"
#include "numeric/Elementary.h"
#include "process/Console.h"
#include "report/Csv.h"
#include "report/Findings.h"
#include "report/Json.h"
#include "report/Picture.h"
#include "report/Writer.h"
#include "text/Line.h"

namespace Report {
namespace {

void Print(std::string_view line) { Console::WriteLine(Console::Stream::Out, line); }

// The table as text: a header, and a row of 40 characters a class where
// every field fits its columns.
void TextTable(const Options& o, const Table& t) {
  Print("class  count width   expected    error");
  for (std::size_t i = 0; i < t.rows.size(); ++i) {
    const Row& r = t.rows[i];
    // The widths add up as 3 + 1 + 8 + 1 + 5 + 1 + 10 + 1 + 10 = 40. The line has room for 64, so
    // a count of ten digits makes the row longer without losing its last field.
    Line<64> row;
    row.Number(i, 3).Add(' ').Number(r.count, 8).Add(' ').Number(r.width, 5).Add(' ');
    Print(row.Fixed(r.expected, 1, 10).Add(' ').Fixed(r.error, 6, 10).View());
  }
  // Without probes the verdict is empty, and VerdictLine then says so instead of giving numbers.
  if (o.chiSquare) Print(VerdictLine(t.verdict).View());
}

}  // namespace

void WriteExceptionTest(std::uint32_t sum) {
  Line<32> line;
  Print(line.Add("ExceptionTest: ").Hex(sum).View());
}

void WriteRandLibTest(bool equal, std::uint64_t draws) {
  Line<64> line;
  line.Add(equal ? "RandLibTest: all equal, " : "RandLibTest: not equal, ");
  Print(line.Number(static_cast<std::uint32_t>(draws)).View());
}

// The smallest p-value that six decimals show as more than 0 (rounded,
// 0.000001 from 0.0000005 on); one below it is shown as scientific
// notation with three digits, from its logarithm, as the p-value itself
// may be too small for a double: 1.21e-66.
constexpr double kSmallestFixedP = 0.000001;

void Scientific(Line<160>& line, double log10) {
  double exponent = std::floor(log10);
  Line<16> digits;
  digits.Fixed(Elementary::Exp((log10 - exponent) * Elementary::kLn10), 2);
  if (digits.View() == "10.00") {
    digits = Line<16>().Add("1.00");
    ++exponent;
  }
  const auto below = static_cast<std::uint64_t>(-exponent);
  line.Add(digits.View()).Add("e-").Number(below, 2, '0');
}

// Where the range does not divide 65536 the line names the words'
// remainder the verdict expects; below 5 expected probes in a class the
// distribution of the statistic is only roughly chi-square, which the
// line then says.
Line<160> VerdictLine(const std::optional<Verdict>& v) {
  Line<160> line;
  if (!v) {
    line.Add("chi-square: no probes, nothing to test");
    return line;
  }
  line.Add("chi-square ").Fixed(v->statistic, 3).Add(", ").Number(v->degrees);
  line.Add(v->degrees == 1 ? " degree of freedom, p = " : " degrees of freedom, p = ");
  if (v->p < kSmallestFixedP && std::isfinite(v->log10P)) {
    Scientific(line, v->log10P);
  } else {
    line.Fixed(v->p, 6);
  }
  if (v->reducedBy != 0) line.Add(", for 16-bit words mod ").Number(v->reducedBy);
  if (v->approximate) line.Add(" (approximate: a class expects fewer than 5 probes)");
  assert(!line.Cut() && "the verdict fits its line");
  return line;
}

// With --skip the word is named by its draw in the whole sequence too, so
// that a user finds it in their own output.
Line<512> VerificationLine(const Options& o, const Verification& v) {
  Line<512> line;
  if (v.equal) {
    line.Add("verify: all equal, ").Number(v.words);
  } else {
    line.Add("verify: not equal, ").Number(v.differs);
    if (o.skipGiven) line.Add(" (draw ").Add(Writer::DrawOf(o.skip, v.differs).View()).Add(')');
    line.Add(": expected ").Number(v.expected).Add(", read ").Number(v.read);
  }
  return line;
}

void WriteTable(const Options& o, const SelfTests& s, const Table& t) {
  switch (o.format) {
    case ResultFormat::Text:
      return TextTable(o, t);
    case ResultFormat::Csv:
      return Csv::WriteTable(o, t);
    case ResultFormat::Json:
      return Json::WriteTable(o, s, t);
    case ResultFormat::Svg:
      return Picture::WriteTable(o, t, Json::FirstDraw(o, s), VerdictLine(t.verdict).View());
  }
}

// Each result in the format --format asks for: a switch over every
// format, so that a format a writer does not handle fails the build.
std::vector<std::string> IdentificationText(const Options& o, const Identify::Identification& id) {
  return Findings::Text(o.file, id);
}

void WriteIdentification(const Options& o, const SelfTests& s, const Identify::Identification& id) {
  switch (o.format) {
    case ResultFormat::Text:
      for (const std::string& line : Findings::Text(o.file, id)) Print(line);
      return;
    case ResultFormat::Csv:
      return Csv::WriteIdentification(id);
    case ResultFormat::Json:
      return Json::WriteIdentification(o, s, id);
    case ResultFormat::Svg:
      assert(false && "--identify draws no picture");
      return;
  }
}

void WriteVerification(const Options& o, const SelfTests& s, const Verification& v) {
  switch (o.format) {
    case ResultFormat::Text:
      return Print(VerificationLine(o, v).View());
    case ResultFormat::Csv:
      return Csv::WriteVerification(o, v);
    case ResultFormat::Json:
      return Json::WriteVerification(o, s, v);
    case ResultFormat::Svg:
      return Picture::WriteVerification(o, v.equal, VerificationLine(o, v).View());
  }
}

}  // namespace Report
