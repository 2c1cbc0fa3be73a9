#include "report/Report.h"

#include <cassert>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <system_error>

#include "config/Version.h"
#include "generators/LaggedFibonacci.h"
#include "generators/Rule.h"
#include "identify/Identify.h"
#include "logging/LogFile.h"
#include "numeric/Elementary.h"
#include "platform/Platform.h"
#include "process/Console.h"
#include "report/Picture.h"
#include "text/Line.h"
#include "text/Names.h"
#include "text/Utf8.h"

namespace Report {
namespace {

// A double exactly: the shortest text that reads back as the same value.
std::string Exact(double x) {
  assert(std::isfinite(x));
  char s[32];
  std::to_chars_result r = std::to_chars(s, s + sizeof s, x);
  assert(r.ec == std::errc());
  return std::string(s, r.ptr);
}
std::string Whole(std::uint64_t x) { return std::string(Line<32>().Number(x).View()); }

// A string in JSON: quotes, backslashes and control characters escaped,
// and each byte that is no part of valid UTF-8 (a file name's bytes in
// another encoding) replaced by U+FFFD, so that the document is always
// valid UTF-8.
std::string Json(std::string_view s) {
  std::string out = "\"";
  while (!s.empty()) {
    char c = s[0];
    std::size_t n = Utf8::SequenceLength(s);
    if (n == 0) {
      out += "\\ufffd";
      n = 1;
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      out += Line<8>().Add("\\u").Hex(static_cast<unsigned char>(c), 4, '0').View();
    } else {
      out.append(s.substr(0, n));
    }
    s.remove_prefix(n);
  }
  return out + '"';
}

// A field in CSV: quoted, with quotes doubled, where it holds a comma, a
// quote or a line end, or where it begins as a spreadsheet's formula does
// (=, +, -, @, a tab or a CR), so that one that takes a quoted field as
// text does not run it.
std::string Csv(std::string_view s) {
  const bool formula = !s.empty() && std::string_view("=+-@\t\r").find(s[0]) != s.npos;
  if (!formula && s.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(s);
  std::string out = "\"";
  for (char c : s) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + '"';
}

const char* Boolean(bool b) { return b ? "true" : "false"; }

// A count that may pass 2^53, which a reader such as jq keeps exactly only
// as a string: the number, and the string beside it under name + "Exact".
std::string Counted(std::string_view name, std::string_view decimal) {
  std::string d = "\"";
  d.append(name).append("\": ").append(decimal).append(", \"").append(name);
  return d.append("Exact\": \"").append(decimal).append("\"");
}

// The first draw of the sequence that the run takes: after the skip, from
// the seed's first draw, or for a check without --seed after the
// self-test's draws.
std::string FirstDraw(const Options& o, const SelfTests& s) {
  std::uint64_t before = o.mode == Mode::Check && !o.seed ? s.draws : 0;
  return std::string(DrawOf(o.skip, before + 1).View());
}

// The base-10 logarithm of the p-value, or null where it is 0 (no degree
// of freedom).
std::string Log10(double x) { return std::isfinite(x) ? Exact(x) : "null"; }

void Put(const std::string& s) { Console::WriteResults(s); }

void Print(std::string_view line) { Console::WriteLine(Console::Stream::Out, line); }

// The table as text: a header, and a row of 40 characters a class where
// every field fits its columns.
void TextTable(const Options& o, const Table& t) {
  Print("class  count width   expected    error");
  for (std::size_t i = 0; i < t.rows.size(); ++i) {
    const Row& r = t.rows[i];
    Line<64> row;
    row.Number(i, 3).Add(' ').Number(r.count, 8).Add(' ').Number(r.width, 5).Add(' ');
    Print(row.Fixed(r.expected, 1, 10).Add(' ').Fixed(r.error, 6, 10).View());
  }
  if (o.chiSquare) Print(VerdictLine(t.verdict).View());
}

// The document's opening: the program, the self-tests and the effective
// configuration; probes is the count the run used, where it had one.
void OpenDocument(const Options& o, const SelfTests& s, std::string_view probes) {
  std::string d =
      "{\r\n  \"program\": {\"name\": \"dicer\", \"version\": " + Whole(Version::kNumber) +
      ", \"date\": \"" + Version::kDate + "\"},\r\n";
  d += "  \"selfTests\": {\"exceptionTest\": " + Whole(s.exceptionTest) +
       ", \"randLibTest\": {\"equal\": true, \"draws\": " + Whole(s.draws) + "}},\r\n";
  d += "  \"configuration\": {\"mode\": \"" + std::string(NameOf(o.mode)) + "\"";
  d += ", \"probes\": " + std::string(probes);
  if (o.mode == Mode::Check || o.mode == Mode::Input) {
    d += ", \"range\": " + Whole(o.range) + ", \"classes\": " + Whole(o.classes);
    d += std::string(", \"verdictAsked\": ") + Boolean(o.chiSquare);
  }
  if (o.rule) {
    d += std::string(", \"rule\": \"") + std::string(Rules::NameOf(*o.rule).View()) + "\"";
  } else if (o.mode != Mode::Input && o.mode != Mode::Identify) {
    d += ", \"seed\": " + Whole(o.seed ? *o.seed : LaggedFibonacci::kRunSeed);
    d += ", " + Counted("skip", Whole(o.skip)) + ", " + Counted("firstDraw", FirstDraw(o, s));
  }
  if (o.mode != Mode::Check) {
    d += ", \"words\": \"" + std::string(Words::NameOf(o.words)) + "\", \"file\": " + Json(o.file);
  }
  d += ", \"debug\": " + std::string(Boolean(o.debug)) + "},\r\n";
  Put(d);
}

void JsonTable(const Options& o, const SelfTests& s, const Table& t) {
  bool counted = o.mode == Mode::Check || o.probesGiven;
  OpenDocument(o, s, Whole(counted ? o.probes : t.probes));
  Put("  \"classes\": [\r\n");
  for (std::size_t i = 0; i < t.rows.size(); ++i) {
    const Row& r = t.rows[i];
    Put("    {\"class\": " + Whole(i) + ", \"count\": " + Whole(r.count) +
        ", \"width\": " + Whole(r.width) + ", \"expected\": " + Exact(r.expected) +
        ", \"error\": " + Exact(r.error) + (i + 1 < t.rows.size() ? "},\r\n" : "}\r\n"));
  }
  std::string end = "  ]";
  if (t.verdictAsked) {
    end += ",\r\n  \"verdict\": ";
    if (t.verdict) {
      const Verdict& v = *t.verdict;
      end += "{\"chiSquare\": " + Exact(v.statistic) +
             ", \"degreesOfFreedom\": " + Whole(v.degrees) + ", \"pValue\": " + Exact(v.p) +
             ", \"pValueLog10\": " + Log10(v.log10P) +
             ", \"approximate\": " + Boolean(v.approximate) +
             ", \"wordsModulo\": " + (v.reducedBy != 0 ? Whole(v.reducedBy) : "null") + "}";
    } else {
      end += "null";
    }
  }
  if (o.mode == Mode::Input) {
    end += ",\r\n  \"input\": {\"file\": " + Json(o.file) + ", \"words\": " + Whole(t.probes) + "}";
  }
  Put(end + "\r\n}\r\n");
}

// One row a class; the verdict and the input as further columns, the same
// on every row, so that one read of the file gives all.
void CsvTable(const Options& o, const Table& t) {
  std::string header = "class,count,width,expected,error";
  std::string tail;
  if (t.verdictAsked) {
    header += ",chi_square,degrees_of_freedom,p_value,p_value_log10,approximate,words_modulo";
    if (t.verdict) {
      const Verdict& v = *t.verdict;
      tail.append(",").append(Exact(v.statistic)).append(",").append(Whole(v.degrees));
      tail.append(",").append(Exact(v.p)).append(",");
      if (std::isfinite(v.log10P)) tail.append(Exact(v.log10P));
      tail.append(",").append(Boolean(v.approximate)).append(",");
      if (v.reducedBy != 0) tail.append(Whole(v.reducedBy));
    } else {
      tail += ",,,,,,";
    }
  }
  if (o.mode == Mode::Input) {
    header += ",file,words";
    tail.append(",").append(Csv(o.file)).append(",").append(Whole(t.probes));
  }
  Put(header + "\r\n");
  for (std::size_t i = 0; i < t.rows.size(); ++i) {
    const Row& r = t.rows[i];
    Put(Whole(i) + "," + Whole(r.count) + "," + Whole(r.width) + "," + Exact(r.expected) + "," +
        Exact(r.error) + tail + "\r\n");
  }
}

// The display's lines: a name in 3 columns, then its value, cut to 128
// characters as a line of the display.
class Display {
 public:
  explicit Display(bool verbose) : verbose_(verbose) {}

  void Show(std::string_view text) const {
    LogFile::Write(Module::Config, LogFile::Level::Message, text, verbose_);
  }
  void Quoted(std::string_view name, std::string_view value) const {
    Line<128> line;
    Show(Named(line, name).Add('\'').Add(value).Add('\'').View());
  }
  void Plain(std::string_view name, std::uint64_t value) const {
    Line<128> line;
    Show(Named(line, name).Number(value).View());
  }

 private:
  static Line<128>& Named(Line<128>& line, std::string_view name) {
    return line.Add("  ").Left(name, 3).Add(' ');
  }
  bool verbose_;
};

}  // namespace

void WriteDisplay(const Options& o) {
  char directory[128];
  Platform::CurrentDirectory(directory, sizeof directory);
  Display d(o.verbose);
  Line<128> info;
  d.Show(info.Add(Version::kLine).Add(Version::kInfo).View());
  d.Show("data");
  d.Quoted("prg", Version::kProgram);
  d.Plain("ver", Version::kNumber);
  d.Quoted("ext", Version::kDate);
  d.Quoted("dir", directory);
  d.Plain("dbg", o.debug ? 1 : 0);
  d.Plain("vrb", o.verbose ? 1 : 0);
  if (o.probesGiven || o.mode == Mode::Check) {
    d.Plain("cnt", o.probes);
  } else {
    d.Show("  cnt all");
  }
  d.Plain("rng", o.range);
  d.Plain("cls", o.classes);
  if (o.chiSquare) d.Plain("chi", 1);
  if (o.mode == Mode::Emit) d.Plain("emt", 1);
  if (o.mode == Mode::Verify) d.Quoted("vfy", o.file);
  if (o.mode == Mode::Input) d.Quoted("inp", o.file);
  if (o.mode == Mode::Identify) d.Quoted("idf", o.file);
  if (o.seed) d.Plain("sed", *o.seed);
  if (o.skipGiven) d.Plain("skp", o.skip);
  if (o.wordsGiven) d.Quoted("wrd", Words::NameOf(o.words));
  if (o.rule) d.Quoted("rul", Rules::NameOf(*o.rule).View());
  if (o.format != ResultFormat::Text) d.Quoted("fmt", NameOf(o.format));
  if (!o.logDirectory.empty()) d.Quoted("log", o.logDirectory);
}

// The sum in decimal, digit by digit from the right, as it may pass 2^64.
Line<24> DrawOf(std::uint64_t skip, std::uint64_t k) {
  Line<24> a, b;
  a.Number(skip);
  b.Number(k);
  char digits[24];
  std::size_t n = 0;
  unsigned carry = 0;
  for (std::size_t i = 0; i < a.Size() || i < b.Size() || carry != 0; ++i) {
    unsigned d = carry;
    if (i < a.Size()) d += static_cast<unsigned>(a.View()[a.Size() - 1 - i] - '0');
    if (i < b.Size()) d += static_cast<unsigned>(b.View()[b.Size() - 1 - i] - '0');
    digits[n++] = static_cast<char>('0' + d % 10);
    carry = d / 10;
  }
  Line<24> sum;
  while (n > 0) sum.Add(digits[--n]);
  return sum;
}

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
    if (o.skipGiven) line.Add(" (draw ").Add(DrawOf(o.skip, v.differs).View()).Add(')');
    line.Add(": expected ").Number(v.expected).Add(", read ").Number(v.read);
  }
  return line;
}

void WriteTable(const Options& o, const SelfTests& s, const Table& t) {
  switch (o.format) {
    case ResultFormat::Text:
      return TextTable(o, t);
    case ResultFormat::Csv:
      return CsvTable(o, t);
    case ResultFormat::Json:
      return JsonTable(o, s, t);
    case ResultFormat::Svg:
      return Picture::WriteTable(o, t, FirstDraw(o, s), VerdictLine(t.verdict).View());
  }
}

namespace {

// A polynomial's terms, 1 + x^p + ..., where they are few enough to read.
constexpr std::size_t kTermsShown = 16;

std::string Polynomial(const Linear::Recurrence& r) {
  if (r.taps.empty() && r.order > 0) return "";
  if (r.taps.size() > kTermsShown) return "";
  std::string p = "1";
  for (std::uint32_t t : r.taps) p += " + x^" + Whole(t);
  return p;
}

std::string Log10Text(double x) { return std::string(Line<32>().Fixed(x, 1).View()); }

// Where a rule of the window given holds from: every word after its
// window, or a later word; found in the last words kept alone, from their
// first at least.
std::string HeldText(const Identify::Identification& id, std::uint64_t from, std::uint32_t window) {
  if (id.fromTheKeptOnly) {
    return ", held from word " + Whole(from + 1) + " on at least, the words before it not kept";
  }
  if (from == window) return ", held by every word after its window of " + Whole(window);
  return ", held from word " + Whole(from + 1) + " on";
}

std::string RuleText(const Identify::Identification& id) {
  const RuleSearch::Found& f = *id.rule;
  std::string t = "rule: " + std::string(Rules::NameOf(f.rule).View());
  std::uint64_t held = id.words - f.from;
  t += HeldText(id, f.from, f.rule.longLag) + " (" + Whole(held) + " words";
  if (f.rule.kind != Rules::Kind::Exact) t += ", " + Whole(f.exactly) + " of them exactly";
  t += "); the next word is " + Whole(f.next);
  if (f.rule.kind == Rules::Kind::Loose) {
    t += f.rule.op == Rules::Op::Add ? " or one more" : " or one less";
  }
  return t;
}

std::string ModularName(const RuleSearch::Modular& m) {
  Rules::Rule named{m.op, m.shortLag, m.longLag, 1, Rules::Kind::Exact};
  std::string n(Rules::NameOf(named).View());
  return n.substr(0, n.rfind(',')) + " modulo " + Whole(m.modulus);
}

std::string ModularText(const Identify::Identification& id) {
  const RuleSearch::Modular& m = *id.modular;
  std::string t = "rule: " + ModularName(m) + ", which is no power of two (--rule takes none such)";
  t += HeldText(id, m.from, m.longLag);
  return t + " (" + Whole(id.words - m.from) + " words); the next word is " + Whole(m.next);
}

// Bits first to last, of one order and polynomial: linear, or of an order
// so far above half that they are not random either (a counter's high
// bit), and whose recurrence the bits are too few to confirm.
std::string BitsText(const Identify::Identification& id, const Identify::Bit& first,
                     const Identify::Bit& last) {
  std::string t = "linear: bit";
  if (first.bit == last.bit) {
    t += " " + Whole(first.bit) + " has";
  } else {
    t += "s " + Whole(first.bit) + " to " + Whole(last.bit) + " have";
  }
  t += " order " + Whole(first.recurrence.order) + " in " + Whole(id.linearBits) +
       " bits (random bits: about " + Whole(id.linearBits / 2) + "; so " +
       (first.linear ? "low" : "high") + " by chance once in 10^" + Log10Text(-first.log10Chance) +
       ")";
  if (first.aboveRandom) return t + ": not random, and too few bits to tell its recurrence";
  std::string p = Polynomial(first.recurrence);
  if (!p.empty()) t += ": " + p;
  return t;
}

bool Alike(const Identify::Bit& a, const Identify::Bit& b) {
  return a.linear == b.linear && a.aboveRandom == b.aboveRandom &&
         a.recurrence.order == b.recurrence.order && a.recurrence.taps == b.recurrence.taps;
}

bool RandomLike(const Identify::Bit& b) { return !b.linear && !b.aboveRandom; }

}  // namespace

// The text: what was read, the rule or what was tried, the linear bits
// (neighbours alike on one line) and the count of the rest, and nothing
// found where there is neither.
std::vector<std::string> IdentificationText(const Options& o, const Identify::Identification& id) {
  std::vector<std::string> lines;
  const std::string name = Names::OfFile(o.file);
  const std::string what = Whole(id.words) + " words of " + Whole(id.bits) +
                           (id.bits == 1 ? " bit from " : " bits from ") + name;
  lines.push_back(id.cut ? "identify: the first " + what + ", which holds more"
                         : "identify: " + what);
  if (id.constant) {
    lines.push_back("constant: every word is " + Whole(*id.constant) + "; the next word is " +
                    Whole(*id.constant));
    return lines;
  }
  if (id.rule) {
    lines.push_back(RuleText(id));
  } else if (id.modular) {
    lines.push_back(ModularText(id));
  } else {
    lines.push_back("rule: none of add, sub, rsub or xor, exact, with a carry or loose, modulo 2^" +
                    Whole(id.bits) + ", with lags up to " + Whole(id.longestTried));
  }
  std::uint32_t shown = 0;
  for (std::size_t k = 0; k < id.view.size(); ++k) {
    if (RandomLike(id.view[k])) continue;
    std::size_t last = k;
    while (last + 1 < id.view.size() && Alike(id.view[last + 1], id.view[k])) ++last;
    lines.push_back(BitsText(id, id.view[k], id.view[last]));
    shown += static_cast<std::uint32_t>(last - k + 1);
    k = last;
  }
  if (shown > 0 && shown < id.bits) {
    lines.push_back("linear: the other " + Whole(id.bits - shown) + " bits have orders of about " +
                    Whole(id.linearBits / 2) + ", as random bits have");
  }
  if (!id.rule && !id.modular && shown == 0) {
    lines.push_back("identify: nothing found: no rule and no linear bit in " + Whole(id.words) +
                    " words (the linear view: the first " + Whole(id.linearBits) +
                    " bits of each)");
  }
  return lines;
}

void WriteIdentification(const Options& o, const SelfTests& s, const Identify::Identification& id) {
  if (o.format == ResultFormat::Text) {
    for (const std::string& line : IdentificationText(o, id)) Print(line);
    return;
  }
  if (o.format == ResultFormat::Csv) {
    std::string rule = ",,,";
    if (id.constant) {
      rule = "constant,1," + Whole(id.words) + "," + Whole(*id.constant);
    } else if (id.rule) {
      const RuleSearch::Found& f = *id.rule;
      rule = Csv(Rules::NameOf(f.rule).View()) + "," + Whole(f.from + 1) + "," + Whole(f.exactly) +
             "," + Whole(f.next);
    } else if (id.modular) {
      const RuleSearch::Modular& m = *id.modular;
      rule = Csv(ModularName(m)) + "," + Whole(m.from + 1) + "," + Whole(id.words - m.from) + "," +
             Whole(m.next);
    }
    std::string d =
        "bit,order,linear,log10_chance,polynomial,rule,from,exactly,next,words,above_random,"
        "cut\r\n";
    for (const Identify::Bit& b : id.view) {
      d += Whole(b.bit) + "," + Whole(b.recurrence.order) + "," + Boolean(b.linear) + "," +
           Exact(b.log10Chance) + "," + Csv(Polynomial(b.recurrence)) + "," + rule + "," +
           Whole(id.words) + "," + Boolean(b.aboveRandom) + "," + Boolean(id.cut) + "\r\n";
    }
    Put(d);
    return;
  }
  OpenDocument(o, s, Whole(id.words));
  std::string constant = "null";
  if (id.constant) constant = "{" + Counted("value", Whole(*id.constant)) + "}";
  std::string d = "  \"identify\": {\"words\": " + Whole(id.words) +
                  ", \"cut\": " + Boolean(id.cut) + ", \"bits\": " + Whole(id.bits) +
                  ", \"constant\": " + constant +
                  ", \"longestLagTried\": " + Whole(id.longestTried) + ", \"rule\": ";
  if (id.rule) {
    const RuleSearch::Found& f = *id.rule;
    d += "{\"rule\": \"" + std::string(Rules::NameOf(f.rule).View()) +
         "\", \"from\": " + Whole(f.from + 1) +
         ", \"fromTheKeptOnly\": " + Boolean(id.fromTheKeptOnly) +
         ", \"exactly\": " + Whole(f.exactly) + ", " + Counted("next", Whole(f.next)) + "}";
  } else {
    d += "null";
  }
  d += ", \"modular\": ";
  if (id.modular) {
    const RuleSearch::Modular& m = *id.modular;
    d += "{\"rule\": " + Json(ModularName(m)) + ", \"modulus\": " + Whole(m.modulus) +
         ", \"from\": " + Whole(m.from + 1) +
         ", \"fromTheKeptOnly\": " + Boolean(id.fromTheKeptOnly) + ", " +
         Counted("next", Whole(m.next)) + "}";
  } else {
    d += "null";
  }
  d += ", \"linearBits\": " + Whole(id.linearBits) + ", \"view\": [\r\n";
  for (std::size_t k = 0; k < id.view.size(); ++k) {
    const Identify::Bit& b = id.view[k];
    std::string p = Polynomial(b.recurrence);
    d += "    {\"bit\": " + Whole(b.bit) + ", \"order\": " + Whole(b.recurrence.order) +
         ", \"linear\": " + Boolean(b.linear) + ", \"aboveRandom\": " + Boolean(b.aboveRandom) +
         ", \"log10Chance\": " + Exact(b.log10Chance) +
         ", \"polynomial\": " + (p.empty() ? "null" : Json(p)) +
         (k + 1 < id.view.size() ? "},\r\n" : "}\r\n");
  }
  Put(d + "  ]}\r\n}\r\n");
}

void WriteVerification(const Options& o, const SelfTests& s, const Verification& v) {
  if (o.format == ResultFormat::Text) {
    Print(VerificationLine(o, v).View());
    return;
  }
  if (o.format == ResultFormat::Svg) {
    Picture::WriteVerification(o, v.equal, VerificationLine(o, v).View());
    return;
  }
  // A rule's words are no draws of the generator.
  std::string draw = v.equal || o.rule ? "" : std::string(DrawOf(o.skip, v.differs).View());
  if (o.format == ResultFormat::Csv) {
    std::string row = std::string(v.equal ? "all equal" : "not equal") + "," + Whole(v.words) + ",";
    if (!v.equal) {
      row += Whole(v.differs) + "," + draw + "," + Whole(v.expected) + "," + Whole(v.read);
    } else {
      row += ",,,";
    }
    Put("outcome,words,word,draw,expected,read\r\n" + row + "\r\n");
    return;
  }
  OpenDocument(o, s, "null");
  std::string d = "  \"verify\": {\"equal\": " + std::string(Boolean(v.equal)) +
                  ", \"words\": " + Whole(v.words) + ", \"firstDifference\": ";
  if (v.equal) {
    d += "null";
  } else {
    d += "{\"word\": " + Whole(v.differs) + (o.rule ? "" : ", " + Counted("draw", draw)) +
         ", \"expected\": " + Whole(v.expected) + ", \"read\": " + Whole(v.read) + "}";
  }
  Put(d + "}\r\n}\r\n");
}

}  // namespace Report
