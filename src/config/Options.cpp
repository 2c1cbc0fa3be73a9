#include "config/Options.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "text/Names.h"

namespace {

// An optional '+', then one or more decimal digits, at most most (4294967295
// for the check's numbers). A word too long for the scanner is never read
// as the number it was cut to.
bool ReadNumber(const ArgScanner& args, std::uint64_t& x, std::uint64_t most) {
  std::string_view s = args.word();
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  if (s.empty() || args.cut()) return false;
  std::uint64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
    if (v > (most - digit) / 10) return false;
    v = v * 10 + digit;
  }
  x = v;
  return true;
}

bool ReadNumber(const ArgScanner& args, std::uint32_t& x) {
  std::uint64_t v = 0;
  if (!ReadNumber(args, v, UINT32_MAX)) return false;
  x = static_cast<std::uint32_t>(v);
  return true;
}

// A long option: "--" and the name.
bool IsLong(const ArgScanner& args, std::string_view name) {
  std::string_view w = args.word();
  return args.prefix() == '-' && w.size() == name.size() + 1 && w[0] == '-' && w.substr(1) == name;
}

// The field that an option with a value sets, or none.
std::uint32_t* NumberField(std::string_view option, Options& o) {
  if (option == "n") return &o.probes;
  if (option == "r") return &o.range;
  if (option == "c") return &o.classes;
  return nullptr;
}

// The mode that a long option asks for, or Check for any other option.
Mode ModeOf(const ArgScanner& args) {
  if (IsLong(args, "emit")) return Mode::Emit;
  if (IsLong(args, "verify")) return Mode::Verify;
  if (IsLong(args, "input")) return Mode::Input;
  if (IsLong(args, "identify")) return Mode::Identify;
  return Mode::Check;
}

// A long option of the program's own as the messages name it: as typed,
// "--" and its name.
std::string Typed(const ArgScanner& args) { return std::string(1, args.prefix()) += args.word(); }

// A mode's file name is the next word, whole.
Outcome ReadMode(ArgScanner& args, Mode mode, Parsed& p) {
  if (p.options.mode != Mode::Check) {
    p.stopped = Typed(args);
    return Outcome::ConflictingOption;
  }
  p.options.mode = mode;
  if (mode == Mode::Emit) return Outcome::Ok;
  std::string option = Typed(args);
  p.options.file = args.NextWhole();
  if (!p.options.file.empty()) return Outcome::Ok;
  p.stopped = option;
  return Outcome::MissingFileName;
}

// Which options a run had no use for, each the first of its kind, named
// as typed: -r, -c and -s concern the check; --seed and --skip the
// generator; --format the results, which --emit writes none of.
struct Unused {
  std::string checkOnly;
  std::string generatorOnly;
  std::string words;
  std::string format;
  std::string rule;
  void Note(std::string& first, std::string_view word) {
    if (first.empty()) first = word;
  }
};

// A rule is for --verify alone, which then draws nothing; only a rule reads
// words of 32 or 64 bits, no rule is wider than the words it reads, and a
// rule that every stream follows would pass anything.
Outcome RefusedForTheRule(const Unused& u, Parsed& p) {
  const Options& o = p.options;
  if (o.rule && o.mode != Mode::Verify) {
    p.stopped = u.rule;
    return Outcome::RuleWithoutVerify;
  }
  if (o.rule && !u.generatorOnly.empty()) {
    p.stopped = u.generatorOnly;
    return Outcome::NotWithRule;
  }
  if (!o.rule && o.mode != Mode::Identify && !Words::IsText(o.words) &&
      Words::BitsOf(o.words) > 16) {
    p.stopped = Words::NameOf(o.words);
    return Outcome::WordsNeedRule;
  }
  if (o.rule && o.rule->bits > Words::BitsOf(o.words)) {
    p.stopped = Rules::NameOf(*o.rule).View();
    return Outcome::RuleTooWide;
  }
  if (o.rule && !Rules::CanFail(*o.rule)) {
    p.stopped = Rules::NameOf(*o.rule).View();
    return Outcome::RuleCannotFail;
  }
  return Outcome::Ok;
}

// Options are refused where their mode has no use for them: -r, -c and -s
// with --emit, --verify and --identify, -n with --verify, which compares
// every word, --seed and --skip with --input and --identify, --format with
// --emit, and svg with --identify, which draws no table; and --words
// without a mode that writes or reads words.
Outcome Refused(const Unused& u, Parsed& p) {
  const Options& o = p.options;
  std::string_view unused;
  const bool identify = o.mode == Mode::Identify;
  if (o.mode == Mode::Emit || o.mode == Mode::Verify || identify) unused = u.checkOnly;
  if (unused.empty() && o.mode == Mode::Verify && o.probesGiven) unused = "n";
  if (unused.empty() && (o.mode == Mode::Input || identify)) unused = u.generatorOnly;
  if (unused.empty() && o.mode == Mode::Emit && o.format != ResultFormat::Text) unused = u.format;
  if (unused.empty() && identify && o.format == ResultFormat::Svg) unused = u.format;
  if (!unused.empty()) {
    p.stopped = unused;
    return Outcome::NotWithMode;
  }
  if (o.mode == Mode::Check && !u.words.empty()) {
    p.stopped = u.words;
    return Outcome::NeedsWords;
  }
  return RefusedForTheRule(u, p);
}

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

// The long options that take a value; false for any other option.
bool ReadValued(ArgScanner& args, Parsed& p, Unused& u, Outcome& outcome) {
  Options& o = p.options;
  std::string option = Typed(args);
  outcome = Outcome::Ok;
  if (IsLong(args, "seed")) {
    u.Note(u.generatorOnly, option);
    std::uint64_t v = 0;
    args.Next();
    if (!ReadNumber(args, v, 65535)) outcome = Outcome::InvalidNumber;
    o.seed = static_cast<std::uint16_t>(v);
  } else if (IsLong(args, "skip")) {
    u.Note(u.generatorOnly, option);
    o.skipGiven = true;
    args.Next();
    if (!ReadNumber(args, o.skip, UINT64_MAX)) outcome = Outcome::InvalidNumber;
  } else if (IsLong(args, "words")) {
    u.Note(u.words, option);
    o.wordsGiven = true;
    args.Next();
    if (std::optional<WordFormat> f = Words::Named(args.word())) {
      o.words = *f;
    } else {
      outcome = Outcome::InvalidValue;
    }
  } else if (IsLong(args, "format")) {
    args.Next();
    if (std::optional<ResultFormat> f = Names::ValueOf(args.word(), kResultFormats)) {
      o.format = *f;
    } else {
      outcome = Outcome::InvalidValue;
    }
    // The last --format holds, so the last one that names another than text is
    // the one refused with --emit.
    if (o.format != ResultFormat::Text) u.format = option;
  } else if (IsLong(args, "rule")) {
    args.Next();
    o.rule = Rules::Parse(args.word());
    if (!o.rule) outcome = Outcome::InvalidRule;
    u.Note(u.rule, option);
  } else if (IsLong(args, "log")) {
    o.logDirectory = args.NextWhole();
    if (o.logDirectory.empty()) {
      p.stopped = option;
      outcome = Outcome::MissingDirectoryName;
    }
  } else {
    return false;
  }
  return true;
}

Outcome Read(ArgScanner& args, Parsed& p) {
  Options& o = p.options;
  Unused unused;
  for (args.Next(); args.kind() == ArgScanner::Kind::Option; args.Next()) {
    std::string_view option = args.word();
    if (option == "?" || option == "h") return Outcome::Help;
    if (IsLong(args, "help")) return Outcome::LongHelp;
    if (IsLong(args, "version")) return Outcome::Version;
    if (option == "s" || option == "r" || option == "c") unused.Note(unused.checkOnly, option);
    Outcome valued = Outcome::Ok;
    if (ReadValued(args, p, unused, valued)) {
      if (valued != Outcome::Ok) return valued;
    } else if (option == "d") {
      o.debug = true;
    } else if (option == "v") {
      o.verbose = true;
    } else if (option == "s") {
      o.chiSquare = true;
    } else if (std::uint32_t* x = NumberField(option, o)) {
      o.probesGiven = o.probesGiven || option == "n";
      args.Next();
      if (!ReadNumber(args, *x)) return Outcome::InvalidNumber;
    } else if (Mode mode = ModeOf(args); mode != Mode::Check) {
      if (Outcome outcome = ReadMode(args, mode, p); outcome != Outcome::Ok) return outcome;
    } else {
      return Outcome::InvalidOption;
    }
  }
  if (args.kind() != ArgScanner::Kind::End) return Outcome::UnexpectedArgument;
  return Refused(unused, p);
}

}  // namespace

std::string_view NameOf(Mode m) { return Names::NameOf(m, kModes); }
std::string_view NameOf(ResultFormat f) { return Names::NameOf(f, kResultFormats); }

Parsed Parse(ArgScanner& args) {
  Parsed p{Outcome::Ok, Options{}, {}};
  p.outcome = Read(args, p);
  if (p.outcome != Outcome::Ok && p.stopped.empty()) p.stopped = args.word();
  return p;
}
