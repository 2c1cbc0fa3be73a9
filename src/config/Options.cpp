#include "config/Options.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "text/Names.h"

// What the parser holds while it reads: the scanner, what it read so far,
// the row of the option at hand, and the first option given of each kind
// that a mode may have no use for, named as typed.
struct Reading {
  ArgScanner& args;
  Parsed& p;
  const Option* row = nullptr;
  std::string checkOnly, count, generatorOnly, format, words, rule;
};

namespace {

constexpr std::uint64_t kMost32 = 4294967295;
constexpr std::uint64_t kMost64 = ~std::uint64_t{0};

constexpr Modes kTheCheck = ModeBit(Mode::Check) | ModeBit(Mode::Input);
constexpr Modes kNotVerify = kEveryMode & ~ModeBit(Mode::Verify);
constexpr Modes kNotEmit = kEveryMode & ~ModeBit(Mode::Emit);
constexpr Modes kTheGenerator = ModeBit(Mode::Check) | ModeBit(Mode::Emit) | ModeBit(Mode::Verify);
constexpr Modes kWordModes = kEveryMode & ~ModeBit(Mode::Check);

constexpr std::pair<std::string_view, Mode> kModes[] = {{"check", Mode::Check},
                                                        {"emit", Mode::Emit},
                                                        {"verify", Mode::Verify},
                                                        {"input", Mode::Input},
                                                        {"identify", Mode::Identify}};
constexpr std::pair<std::string_view, ResultFormat> kResultFormats[] = {
    {"text", ResultFormat::Text},
    {"csv", ResultFormat::Csv},
    {"json", ResultFormat::Json},
    {"svg", ResultFormat::Svg}};

// An optional '+', then one or more decimal digits, at most most. A word
// too long for the scanner is never read as the number it was cut to.
std::optional<std::uint64_t> NumberOf(const ArgScanner& args, std::uint64_t most) {
  std::string_view s = args.word();
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  if (s.empty() || args.cut()) return std::nullopt;
  std::uint64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
    if (v > (most - digit) / 10) return std::nullopt;
    v = v * 10 + digit;
  }
  return v;
}

// The option at hand as the messages name it: a short one as its letter,
// a long one as typed, "--" and its name.
std::string Typed(const Reading& r) {
  if (r.row->name[0] != '-') return std::string(r.args.word());
  return std::string(1, r.args.prefix()) += r.args.word();
}

// The option's value, the next word, as a number up to the row's most.
std::optional<std::uint64_t> NumberRead(Reading& r) {
  r.args.Next();
  return NumberOf(r.args, r.row->most);
}

// -h, --help and --version are answered at once, whatever follows.
Outcome ShortHelp(Reading&) { return Outcome::Help; }
Outcome LongHelp(Reading&) { return Outcome::LongHelp; }
Outcome Version(Reading&) { return Outcome::Version; }

template <bool Options::*kFlag>
Outcome Flag(Reading& r) {
  r.p.options.*kFlag = true;
  return Outcome::Ok;
}

Outcome ChiSquare(Reading& r) {
  if (r.checkOnly.empty()) r.checkOnly = Typed(r);
  return Flag<&Options::chiSquare>(r);
}

// -r and -c concern the check alone; -n any mode but --verify's, which
// compares every word.
template <std::uint32_t Options::*kField>
Outcome Count(Reading& r) {
  std::string& first = kField == &Options::probes ? r.count : r.checkOnly;
  if (first.empty()) first = Typed(r);
  if (kField == &Options::probes) r.p.options.probesGiven = true;
  std::optional<std::uint64_t> v = NumberRead(r);
  if (!v) return Outcome::InvalidNumber;
  r.p.options.*kField = static_cast<std::uint32_t>(*v);
  return Outcome::Ok;
}

Outcome Seed(Reading& r) {
  if (r.generatorOnly.empty()) r.generatorOnly = Typed(r);
  std::optional<std::uint64_t> v = NumberRead(r);
  r.p.options.seed = static_cast<std::uint16_t>(v.value_or(0));
  return v ? Outcome::Ok : Outcome::InvalidNumber;
}

Outcome Skip(Reading& r) {
  if (r.generatorOnly.empty()) r.generatorOnly = Typed(r);
  r.p.options.skipGiven = true;
  std::optional<std::uint64_t> v = NumberRead(r);
  if (!v) return Outcome::InvalidNumber;
  r.p.options.skip = *v;
  return Outcome::Ok;
}

Outcome WordsOf(Reading& r) {
  if (r.words.empty()) r.words = Typed(r);
  r.p.options.wordsGiven = true;
  r.args.Next();
  std::optional<WordFormat> f = Words::Named(r.args.word());
  if (!f) return Outcome::InvalidValue;
  r.p.options.words = *f;
  return Outcome::Ok;
}

// The last --format holds, so the last one that names another than text
// is the one refused with --emit, and one that names text refuses none.
Outcome Format(Reading& r) {
  const std::string typed = Typed(r);
  r.args.Next();
  std::optional<ResultFormat> f = ResultFormatNamed(r.args.word());
  if (!f) return Outcome::InvalidValue;
  r.p.options.format = *f;
  r.format = *f == ResultFormat::Text ? "" : typed;
  return Outcome::Ok;
}

Outcome Rule(Reading& r) {
  if (r.rule.empty()) r.rule = Typed(r);
  r.args.Next();
  // Read whole: a linear rule's lags run to thousands of characters.
  const std::string text = r.args.Whole();
  if (std::optional<Rules::Rule> family = Rules::Parse(text)) {
    r.p.options.rule = *family;
  } else if (std::optional<Modular::Rule> modular = Modular::Parse(text)) {
    r.p.options.rule = *modular;
  } else if (std::optional<Xor::Rule> linear = Xor::Parse(text)) {
    r.p.options.rule = std::move(*linear);
  } else if (std::optional<Scrambled::Rule> scrambled = Scrambled::Parse(text)) {
    r.p.options.rule = std::move(*scrambled);
  } else {
    return Outcome::InvalidRule;
  }
  return Outcome::Ok;
}

Outcome Log(Reading& r) {
  const std::string typed = Typed(r);
  r.p.options.logDirectory = r.args.NextWhole();
  if (!r.p.options.logDirectory.empty()) return Outcome::Ok;
  r.p.stopped = typed;
  return Outcome::MissingDirectoryName;
}

// A mode's file name is the next word, whole.
template <Mode kMode>
Outcome ModeOf(Reading& r) {
  const std::string typed = Typed(r);
  Options& o = r.p.options;
  if (o.mode != Mode::Check) {
    r.p.stopped = typed;
    return Outcome::ConflictingOption;
  }
  o.mode = kMode;
  if (kMode == Mode::Emit) return Outcome::Ok;
  o.file = r.args.NextWhole();
  if (!o.file.empty()) return Outcome::Ok;
  r.p.stopped = typed;
  return Outcome::MissingFileName;
}

constexpr Outcome kOk = Outcome::Ok;
constexpr Outcome kNotWith = Outcome::NotWithMode;

// The options, as --help lists them. A row's modes are those it goes with;
// with another mode the command line is refused as its row says.
// clang-format off
constexpr Option kOptions[] = {
    // name, alias, takes, most, modes, refused as, heading, --help's lines, reader
    {"n", "", Takes::Number, kMost32, kNotVerify, kNotWith,
     "The check (what a run does by default):",
     {"  -n N           probe count, 0 to 4294967295 (default 33554432)"},
     Count<&Options::probes>},
    {"r", "", Takes::Number, kMost32, kTheCheck, kNotWith, "",
     {"  -r N           value range: probes lie in 0 to N - 1, 1 to 65536 (65536)"},
     Count<&Options::range>},
    {"c", "", Takes::Number, kMost32, kTheCheck, kNotWith, "",
     {"  -c N           requested class count, 1 to 255, at most N of -r (17)"},
     Count<&Options::classes>},
    {"s", "", Takes::Nothing, 0, kTheCheck, kNotWith, "",
     {"  -s             the chi-square verdict under the table"},
     ChiSquare},
    {"v", "", Takes::Nothing, 0, kEveryMode, kOk, "",
     {"  -v             the configuration display on standard output too"},
     Flag<&Options::verbose>},
    {"d", "", Takes::Nothing, 0, kEveryMode, kOk, "",
     {"  -d             the debug flag (shown in the display only)"},
     Flag<&Options::debug>},
    {"-emit", "", Takes::Nothing, 0, kEveryMode, kOk, "Instead of the check, one of:",
     {"      --emit         write the generator's words to standard output"},
     ModeOf<Mode::Emit>},
    {"-verify", "", Takes::WholeWord, 0, kEveryMode, kOk, "",
     {"      --verify FILE  compare the words of FILE (- for standard input)"},
     ModeOf<Mode::Verify>},
    {"-rule", "", Takes::Rule, 0, ModeBit(Mode::Verify), Outcome::RuleWithoutVerify, "",
     {"      --rule OP,S,R,BITS[,KIND]  with --verify: each word is x[k-S] OP x[k-R]",
      "                     mod 2^BITS, OP add, sub, rsub (x[k-R] - x[k-S]) or xor,",
      "                     1 <= S < R, KIND exact, carry or loose, or BITS as modM; or",
      "                     lcg,A,C,modM, mrg,A1,...,modM, xor,L1,...,LJ,BITS, OUT:RULE"},
     Rule},
    {"-input", "", Takes::WholeWord, 0, kEveryMode, kOk, "",
     {"      --input FILE   run the check over the words of FILE"},
     ModeOf<Mode::Input>},
    {"-identify", "", Takes::WholeWord, 0, kEveryMode, kOk, "",
     {"      --identify FILE  name the rule the words of FILE follow and their linear",
      "                     bits, from at least 1000 words and at most -n (1000000)"},
     ModeOf<Mode::Identify>},
    {"-seed", "", Takes::Number, 65535, kTheGenerator, kNotWith,
     "Where the sequence starts, and the formats:",
     {"      --seed S       seed S's sequence from its first draw, 0 to 65535",
      "                     (default: seed 12345, the check after the self-test)"},
     Seed},
    {"-skip", "", Takes::Number, kMost64, kTheGenerator, kNotWith, "",
     {"      --skip N       pass over N draws first, 0 to 2^64 - 1 (0)"},
     Skip},
    {"-words", "", Takes::Name, 0, kWordModes, Outcome::NeedsWords, "",
     {"      --words F      words as u16le (default), u16be or text, and for --rule",
      "                     and --identify u32le, u32be, u64le or u64be"},
     WordsOf},
    {"-format", "", Takes::Name, 0, kNotEmit, kNotWith, "",
     {"      --format F     results as text (default), csv, json or svg"},
     Format},
    {"-log", "", Takes::WholeWord, 0, kEveryMode, kOk, "",
     {"      --log DIR      keep the log files in DIR (the current directory)"},
     Log},
    {"h", "?", Takes::Nothing, 0, kEveryMode, kOk, "",
     {"  -h, -?         the short help"},
     ShortHelp},
    {"-help", "", Takes::Nothing, 0, kEveryMode, kOk, "",
     {"      --help     this help"},
     LongHelp},
    {"-version", "", Takes::Nothing, 0, kEveryMode, kOk, "",
     {"      --version  the version"},
     Version},
};
// clang-format on

// A long option is "--" and its name: the prefix '/' does not lead one.
const Option* Find(const ArgScanner& args) {
  for (const Option& o : kOptions) {
    if (o.name[0] == '-' && args.prefix() != '-') continue;
    if (args.word() == o.name || (!o.alias.empty() && args.word() == o.alias)) return &o;
  }
  return nullptr;
}

const Option& RowOf(Outcome (*read)(Reading&)) {
  for (const Option& o : kOptions) {
    if (o.read == read) return o;
  }
  return kOptions[0];
}

// The first option given of a kind, where the mode is not among those its
// row goes with, and what that refuses the command line as.
Outcome Unused(Parsed& p, const std::string& given, Outcome (*read)(Reading&)) {
  const Option& row = RowOf(read);
  if (given.empty() || (row.modes & ModeBit(p.options.mode)) != 0) return Outcome::Ok;
  p.stopped = given;
  return row.refused;
}

// A rule is for --verify alone, which then draws nothing; only a rule reads
// words of 32 or 64 bits, no rule is wider than the words it reads, and a
// rule that every stream follows would pass anything.
Outcome RefusedForTheRule(const Reading& r, Parsed& p) {
  const Options& o = p.options;
  std::string_view stopped;
  Outcome outcome = Outcome::Ok;
  if (o.rule && !r.generatorOnly.empty()) {
    stopped = r.generatorOnly;
    outcome = Outcome::NotWithRule;
  } else if (!o.rule && o.mode != Mode::Identify && !Words::IsText(o.words) &&
             Words::BitsOf(o.words) > 16) {
    stopped = Words::NameOf(o.words);
    outcome = Outcome::WordsNeedRule;
  } else if (o.rule && BitsOf(*o.rule) > Words::BitsOf(o.words)) {
    outcome = Outcome::RuleTooWide;
  } else if (o.rule && std::holds_alternative<Rules::Rule>(*o.rule) &&
             !Rules::CanFail(std::get<Rules::Rule>(*o.rule))) {
    outcome = Outcome::RuleCannotFail;
  }
  if (outcome == Outcome::RuleTooWide || outcome == Outcome::RuleCannotFail) {
    p.stopped = NameOf(*o.rule);
  } else if (outcome != Outcome::Ok) {
    p.stopped = stopped;
  }
  return outcome;
}

// Options are refused where their mode has no use for them, the kinds in
// this order: -r, -c and -s, then -n, --seed and --skip, --format (and svg
// with --identify, which draws no table), --words and --rule.
Outcome Refused(const Reading& r, Parsed& p) {
  const std::pair<const std::string*, Outcome (*)(Reading&)> kinds[] = {
      {&r.checkOnly, Count<&Options::range>},
      {&r.count, Count<&Options::probes>},
      {&r.generatorOnly, Seed},
      {&r.format, Format},
      {&r.words, WordsOf},
      {&r.rule, Rule}};
  for (const auto& [given, read] : kinds) {
    if (Outcome o = Unused(p, *given, read); o != Outcome::Ok) return o;
    if (read == Format && p.options.mode == Mode::Identify &&
        p.options.format == ResultFormat::Svg) {
      p.stopped = r.format;
      return Outcome::NotWithMode;
    }
  }
  return RefusedForTheRule(r, p);
}

Outcome Read(ArgScanner& args, Parsed& p) {
  Reading r{args, p, nullptr, {}, {}, {}, {}, {}, {}};
  for (args.Next(); args.kind() == ArgScanner::Kind::Option; args.Next()) {
    r.row = Find(args);
    if (r.row == nullptr) return Outcome::InvalidOption;
    if (Outcome outcome = r.row->read(r); outcome != Outcome::Ok) return outcome;
  }
  if (args.kind() != ArgScanner::Kind::End) return Outcome::UnexpectedArgument;
  return Refused(r, p);
}

}  // namespace

std::span<const Option> Declared() { return kOptions; }

std::string NameOf(const AnyRule& rule) {
  if (const Rules::Rule* family = std::get_if<Rules::Rule>(&rule)) {
    return std::string(Rules::NameOf(*family).View());
  }
  if (const Xor::Rule* linear = std::get_if<Xor::Rule>(&rule)) return Xor::NameOf(*linear);
  if (const Scrambled::Rule* s = std::get_if<Scrambled::Rule>(&rule)) return Scrambled::NameOf(*s);
  return Modular::NameOf(std::get<Modular::Rule>(rule));
}

std::uint32_t BitsOf(const AnyRule& rule) {
  if (const Rules::Rule* family = std::get_if<Rules::Rule>(&rule)) return family->bits;
  if (const Xor::Rule* linear = std::get_if<Xor::Rule>(&rule)) return linear->bits;
  if (const Scrambled::Rule* s = std::get_if<Scrambled::Rule>(&rule)) return Scrambled::BitsOf(*s);
  return Modular::BitsOf(std::get<Modular::Rule>(rule));
}

std::string_view NameOf(Mode m) { return Names::NameOf(m, kModes); }
std::string_view NameOf(ResultFormat f) { return Names::NameOf(f, kResultFormats); }
std::optional<ResultFormat> ResultFormatNamed(std::string_view name) {
  return Names::ValueOf(name, kResultFormats);
}

Parsed Parse(ArgScanner& args) {
  Parsed p{Outcome::Ok, Options{}, {}};
  p.outcome = Read(args, p);
  if (p.outcome != Outcome::Ok && p.stopped.empty()) p.stopped = args.word();
  return p;
}
