#include "config/Options.h"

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

Outcome Read(ArgScanner& args, Options& o) {
  for (args.Next(); args.kind() == ArgScanner::Kind::Option; args.Next()) {
    std::string_view option = args.word();
    if (option == "?" || option == "h") return Outcome::Help;
    if (IsLong(args, "help")) return Outcome::LongHelp;
    if (IsLong(args, "version")) return Outcome::Version;
    if (option == "d") {
      o.debug = true;
    } else if (option == "v") {
      o.verbose = true;
    } else if (option == "s") {
      o.chiSquare = true;
    } else if (std::uint32_t* x = NumberField(option, o)) {
      args.Next();
      if (!Number(args, *x)) return Outcome::InvalidNumber;
    } else {
      return Outcome::InvalidOption;
    }
  }
  return args.kind() == ArgScanner::Kind::End ? Outcome::Ok : Outcome::UnexpectedArgument;
}

}  // namespace

Parsed Parse(ArgScanner& args) {
  Parsed p{Outcome::Ok, Options{}};
  p.outcome = Read(args, p.options);
  return p;
}
