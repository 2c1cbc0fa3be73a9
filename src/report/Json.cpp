/*
 * Builds the JSON document of a run and sends it to the console in pieces. Each Write function
 * first calls Open, which leaves the outermost object unclosed after a comma, then adds its own
 * members and closes the object, so the calls must keep that order. The helpers below return
 * finished JSON values, objects or the word null, which are put in raw, without quoting. Positions
 * that count from 0 in the results are written counting from 1.
 */
#include "report/Json.h"

#include <cmath>
#include <string_view>

#include "config/Version.h"
#include "generators/LaggedFibonacci.h"
#include "generators/Rule.h"
#include "identify/Published.h"
#include "process/Console.h"
#include "report/Findings.h"
#include "report/Writer.h"

namespace Json {
namespace {

using Writer::JsonFields;
using Writer::Whole;

void Put(const std::string& s) { Console::WriteResults(s); }

// The base-10 logarithm of the p-value, or null where it is 0 (no degree
// of freedom).
std::string Log10(double x) { return std::isfinite(x) ? Writer::Exact(x) : "null"; }

// The configuration in effect; probes is the count the run used, where it
// had one, or null.
JsonFields Configuration(const Options& o, const Report::SelfTests& s, std::string_view probes) {
  JsonFields c;
  c.String("mode", NameOf(o.mode)).Raw("probes", probes);
  // Keys depend on the mode: a reader finds range, classes and verdictAsked only for a check or an
  // input.
  if (o.mode == Mode::Check || o.mode == Mode::Input) {
    c.Whole("range", o.range).Whole("classes", o.classes).Flag("verdictAsked", o.chiSquare);
  }
  // A rule takes the place of the seeded generator, so seed, skip and firstDraw are left out with
  // it, as they are for words that are only read from a file.
  if (o.rule) {
    c.String("rule", NameOf(*o.rule));
  } else if (o.mode != Mode::Input && o.mode != Mode::Identify) {
    // The seed written is the one in effect, the default where none was given.
    c.Whole("seed", o.seed ? *o.seed : LaggedFibonacci::kRunSeed);
    c.Counted("skip", Whole(o.skip)).Counted("firstDraw", FirstDraw(o, s));
  }
  // A check draws its own numbers and has no file of words to name.
  if (o.mode != Mode::Check) c.String("words", Words::NameOf(o.words)).String("file", o.file);
  return c.Flag("debug", o.debug);
}

// The document's opening: the program, the self-tests and the
// configuration.
void Open(const Options& o, const Report::SelfTests& s, std::string_view probes) {
  JsonFields program, tests, draws;
  program.String("name", "dicer").Whole("version", Version::kNumber).String("date", Version::kDate);
  draws.Flag("equal", true).Whole("draws", s.draws);
  tests.Whole("exceptionTest", s.exceptionTest).Raw("randLibTest", draws.Object());
  // Ends in a comma with the outer object still open: the caller must write at least one more
  // member and the closing brace, or the document is not valid JSON.
  Put("{\r\n  \"program\": " + program.Object() + ",\r\n  \"selfTests\": " + tests.Object() +
      ",\r\n  \"configuration\": " + Configuration(o, s, probes).Object() + ",\r\n");
}

std::string VerdictOf(const Report::Table& t) {
  // WriteTable leaves the key out where no verdict was asked for, so null here means one asked for
  // but not to be had.
  if (!t.verdict) return "null";
  const Report::Verdict& v = *t.verdict;
  JsonFields f;
  f.Exact("chiSquare", v.statistic).Whole("degreesOfFreedom", v.degrees).Exact("pValue", v.p);
  f.Raw("pValueLog10", Log10(v.log10P)).Flag("approximate", v.approximate);
  // A reducedBy of 0 means no reduction, and is written as null so that it is not taken for a
  // modulus.
  return f.Raw("wordsModulo", v.reducedBy != 0 ? Whole(v.reducedBy) : "null").Object();
}

// The published generator's name of a rule, or null.
std::string PublishedName(const std::string& rule) {
  std::optional<std::string_view> name = Published::NameOf(rule);
  return name ? Writer::JsonString(*name) : "null";
}

std::string RuleOf(const Identify::Identification& id) {
  if (!id.rule) return "null";
  const RuleSearch::Found& f = *id.rule;
  JsonFields r;
  // Copied into a string because the view is of a temporary, and the name is needed twice: as the
  // rule and as the key of the published name.
  const std::string name(Rules::NameOf(f.rule).View());
  r.String("rule", name).Raw("name", PublishedName(name)).Whole("from", f.from + 1);
  r.Flag("fromTheKeptOnly", id.fromTheKeptOnly).Whole("exactly", f.exactly);
  return r.Counted("next", Whole(f.next)).Object();
}

// A modulus in decimal, 2^64 among them.
std::string ModulusOf(std::uint64_t largest) {
  // The largest 64-bit word plus 1 would wrap to 0, so 2^64 is spelled out; a largest word of 255
  // simply gives 256.
  return largest == ~std::uint64_t{0} ? "18446744073709551616" : Whole(largest + 1);
}

std::string ModularOf(const Identify::Identification& id) {
  if (!id.modular) return "null";
  const RuleSearch::ModularFound& m = *id.modular;
  JsonFields r;
  const std::string name = Modular::NameOf(m.rule);
  r.String("rule", name).Raw("name", PublishedName(name));
  r.Counted("modulus", ModulusOf(m.rule.largest));
  r.Whole("from", m.from + 1);
  return r.Flag("fromTheKeptOnly", id.fromTheKeptOnly).Counted("next", Whole(m.next)).Object();
}

// The rule of the linear bits' words, present only where found.
std::string LinearRuleOf(const LinearRule::Found& l, const Identify::Identification& id) {
  const std::string name = Xor::NameOf(l.rule);
  JsonFields r;
  r.String("rule", name).Raw("name", PublishedName(name)).Whole("degree", l.degree);
  // Only the number of lags is given, not the lags. The mask may use all 64 bits, more than a
  // reader that keeps numbers as doubles holds exactly, hence Counted.
  r.Whole("lags", l.rule.lags.size()).Counted("mask", Whole(l.rule.mask));
  r.Whole("from", l.from + 1).Flag("fromTheKeptOnly", id.fromTheKeptOnly);
  return r.Counted("next", Whole(l.next)).Object();
}

// A scrambled state's rule, present only where found.
std::string ScrambledOf(const Unscrambled::Found& u, const Identify::Identification& id) {
  const std::string name = Scrambled::NameOf(u.rule);
  JsonFields r;
  r.String("rule", name).Raw("name", PublishedName(name));
  // The degree is written even where it is 0, while the text of Findings leaves it out then.
  r.String("output", Scrambled::NameOf(u.rule.out)).Whole("degree", u.degree);
  r.Whole("from", u.from + 1).Flag("fromTheKeptOnly", id.fromTheKeptOnly);
  return r.Counted("next", Whole(u.next)).Object();
}

// Present only where found, so that a document of none is as it was.
std::string ShuffledOf(const Shuffled::Found& s) {
  const std::string name = Modular::NameOf(s.rule);
  JsonFields r;
  // There is no "next" here, as the shuffle's table is not known; followed is to be read against
  // tried, the fixed number of words tested.
  r.String("rule", name).Raw("name", PublishedName(name)).Whole("followed", s.followed);
  return r.Whole("tried", Shuffled::kTried).Object();
}

std::string BitOf(const Identify::Bit& b) {
  // Empty where the terms are too many or not known; it becomes null, and the order still stands
  // beside it.
  const std::string p = Findings::Polynomial(b.recurrence);
  JsonFields f;
  f.Whole("bit", b.bit).Whole("order", b.recurrence.order).Flag("linear", b.linear);
  f.Flag("aboveRandom", b.aboveRandom).Exact("log10Chance", b.log10Chance);
  return f.Raw("polynomial", p.empty() ? "null" : Writer::JsonString(p)).Object();
}

}  // namespace

std::string FirstDraw(const Options& o, const Report::SelfTests& s) {
  // A check without a seed goes on after the self-test's draws: with 1000 of them, DrawOf is
  // handed 1001. In all other cases it is handed 1, the seed's first draw.
  std::uint64_t before = o.mode == Mode::Check && !o.seed ? s.draws : 0;
  return std::string(Writer::DrawOf(o.skip, before + 1).View());
}

void WriteTable(const Options& o, const Report::SelfTests& s, const Report::Table& t) {
  // The count asked for is the one used for a check or where it was given; otherwise the table's
  // own count is the only one known.
  bool counted = o.mode == Mode::Check || o.probesGiven;
  Open(o, s, Whole(counted ? o.probes : t.probes));
  Put("  \"classes\": [\r\n");
  for (std::size_t i = 0; i < t.rows.size(); ++i) {
    const Report::Row& r = t.rows[i];
    JsonFields f;
    f.Whole("class", i).Whole("count", r.count).Whole("width", r.width);
    f.Exact("expected", r.expected).Exact("error", r.error);
    // JSON allows no comma after the last element, so the last row gets only the line's end.
    Put("    " + f.Object() + (i + 1 < t.rows.size() ? ",\r\n" : "\r\n"));
  }
  std::string end = "  ]";
  // The array is closed but its line is not ended yet, so that each optional member can put its
  // comma before itself.
  if (t.verdictAsked) end += ",\r\n  \"verdict\": " + VerdictOf(t);
  if (o.mode == Mode::Input) {
    // "words" is here the number of words counted in the table, while in the configuration the
    // same key holds the words' format.
    end += ",\r\n  \"input\": " +
           JsonFields().String("file", o.file).Whole("words", t.probes).Object();
  }
  Put(end + "\r\n}\r\n");
}

void WriteIdentification(const Options& o, const Report::SelfTests& s,
                         const Identify::Identification& id) {
  Open(o, s, Whole(id.words));
  JsonFields f;
  f.Whole("words", id.words).Flag("cut", id.cut).Whole("bits", id.bits);
  // Unlike the text, a constant input does not end the report: the members after it are written
  // all the same.
  f.Raw("constant",
        id.constant ? JsonFields().Counted("value", Whole(*id.constant)).Object() : "null");
  // "rule" and "modular" are always present, null where not found; the three after them appear
  // only where found, so a reader must allow for their absence.
  f.Whole("longestLagTried", id.longestTried).Raw("rule", RuleOf(id)).Raw("modular", ModularOf(id));
  if (id.shuffled) f.Raw("shuffled", ShuffledOf(*id.shuffled));
  if (id.linearRule) f.Raw("linearRule", LinearRuleOf(*id.linearRule, id));
  if (id.scrambled) f.Raw("scrambled", ScrambledOf(*id.scrambled, id));
  // Fields gives the members without braces, so that linearBits, largestOrder and the view can
  // join the same object by hand.
  std::string d = "  \"identify\": {" + f.Fields() + ", \"linearBits\": " + Whole(id.linearBits) +
                  ", \"largestOrder\": " + Whole(Findings::LargestOrderOf(id)) +
                  ", \"view\": [\r\n";
  // Every bit of the view gets its own element, random-like ones too, with no joining of
  // neighbours as in the text.
  for (std::size_t k = 0; k < id.view.size(); ++k) {
    d += "    " + BitOf(id.view[k]) + (k + 1 < id.view.size() ? ",\r\n" : "\r\n");
  }
  // Closes the view, the identify object and then the document that Open began.
  Put(d + "  ]}\r\n}\r\n");
}

// A rule's words are no draws of the generator.
void WriteVerification(const Options& o, const Report::SelfTests& s,
                       const Report::Verification& v) {
  Open(o, s, "null");
  // Stays null where all words are equal, since differs, expected and read then point at no
  // difference.
  std::string first = "null";
  if (!v.equal) {
    JsonFields d;
    d.Whole("word", v.differs);
    // The draw's number counts the skipped draws as well, while "word" counts from the file's
    // start; under a rule there is no draw to number.
    if (!o.rule) d.Counted("draw", Writer::DrawOf(o.skip, v.differs).View());
    first = d.Whole("expected", v.expected).Whole("read", v.read).Object();
  }
  JsonFields f;
  f.Flag("equal", v.equal).Whole("words", v.words).Raw("firstDifference", first);
  Put("  \"verify\": " + f.Object() + "\r\n}\r\n");
}

}  // namespace Json
