#include "config/Options.h"

#include <string>
#include <string_view>

namespace {

// An optional '+', then one or more decimal digits, at most 4294967295. A
// word too long for the scanner is never read as the number it was cut to.
bool Number(const ArgScanner& args, std::uint32_t& x) {
  std::string_view s = args.word();
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  if (s.empty() || args.cut()) return false;
  std::uint64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<std::uint64_t>(c - '0');
    if (v > UINT32_MAX) return false;
  }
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
  return Mode::Check;
}

// A mode's file name is the next word, whole.
Outcome ReadMode(ArgScanner& args, Mode mode, Parsed& p) {
  if (p.options.mode != Mode::Check) return Outcome::ConflictingOption;
  p.options.mode = mode;
  if (mode == Mode::Emit) return Outcome::Ok;
  std::string option(args.word());
  p.options.file = args.NextWhole();
  if (!p.options.file.empty()) return Outcome::Ok;
  p.stopped = option;
  return Outcome::MissingFileName;
}

// Options that only the check of the generator uses are refused where no
// check runs: -r, -c and -s with --emit and --verify, and -n with --verify,
// which compares every word. The first such option is named.
Outcome Refused(char checkOnly, Parsed& p) {
  const Options& o = p.options;
  if (o.mode != Mode::Emit && o.mode != Mode::Verify) return Outcome::Ok;
  if (checkOnly == 0 && o.mode == Mode::Verify && o.probesGiven) checkOnly = 'n';
  if (checkOnly == 0) return Outcome::Ok;
  p.stopped.assign(1, checkOnly);
  return Outcome::NotWithMode;
}

Outcome Read(ArgScanner& args, Parsed& p) {
  Options& o = p.options;
  char checkOnly = 0;  // the first of -r, -c and -s
  for (args.Next(); args.kind() == ArgScanner::Kind::Option; args.Next()) {
    std::string_view option = args.word();
    if (option == "?" || option == "h") return Outcome::Help;
    if (IsLong(args, "help")) return Outcome::LongHelp;
    if (IsLong(args, "version")) return Outcome::Version;
    if (checkOnly == 0 && (option == "s" || option == "r" || option == "c")) checkOnly = option[0];
    if (option == "d") {
      o.debug = true;
    } else if (option == "v") {
      o.verbose = true;
    } else if (option == "s") {
      o.chiSquare = true;
    } else if (std::uint32_t* x = NumberField(option, o)) {
      o.probesGiven = o.probesGiven || option == "n";
      args.Next();
      if (!Number(args, *x)) return Outcome::InvalidNumber;
    } else if (Mode mode = ModeOf(args); mode != Mode::Check) {
      if (Outcome outcome = ReadMode(args, mode, p); outcome != Outcome::Ok) return outcome;
    } else {
      return Outcome::InvalidOption;
    }
  }
  if (args.kind() != ArgScanner::Kind::End) return Outcome::UnexpectedArgument;
  return Refused(checkOnly, p);
}

}  // namespace

Parsed Parse(ArgScanner& args) {
  Parsed p{Outcome::Ok, Options{}, {}};
  p.outcome = Read(args, p);
  if (p.outcome != Outcome::Ok && p.stopped.empty()) p.stopped = args.word();
  return p;
}
