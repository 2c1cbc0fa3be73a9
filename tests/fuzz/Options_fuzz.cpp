// Fuzz target for the option parsing: the input is the command line, its
// words separated by NUL bytes. Whatever the words, the parser ends in the
// options or in one of its errors, agrees with a plain reading of the words,
// and never reads or writes past a buffer (the sanitizers watch that). The
// plain reading takes the options, the word formats and the result formats
// from their tables, and reads their values and refusals its own way.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "config/Options.h"
#include "platform/FakePlatform.h"

namespace {

// The count includes the program name that starts the list, so at most 64 words follow it.
constexpr std::size_t kMaxWords = 64;

// Each NUL ends a word even when nothing precedes it, so empty arguments reach the parser too. The
// bytes "-n", NUL, NUL give "-n" and an empty word. A last word without a NUL is added only if it
// holds something.
std::vector<std::string> WordsOf(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> words{"/fuzz/dicer"};
  std::string word;
  for (std::size_t k = 0; k < size && words.size() <= kMaxWords; ++k) {
    if (data[k] == 0) {
      words.push_back(word);
      word.clear();
    } else {
      word += static_cast<char>(data[k]);
    }
  }
  if (!word.empty() && words.size() <= kMaxWords) words.push_back(word);
  return words;
}

// A lone "-" or "/" is no option: in option position it is an unexpected argument, and as a value
// it keeps its character.
bool IsOption(const std::string& w) { return w.size() > 1 && (w[0] == '-' || w[0] == '/'); }

// A value word as the parser reads it: without the prefix of a word that
// looks like an option.
std::string Value(const std::string& word) { return IsOption(word) ? word.substr(1) : word; }

// Whether a number word stands for a value up to most, and which.
bool Number(const std::string& word, unsigned long long most, unsigned long long& v) {
  // The length is taken with the prefix still on, unlike the text values below, which are measured
  // after Value has removed it.
  if (word.size() > ArgScanner::kLongest) return false;
  std::string w = Value(word);
  // One plus sign may follow the prefix, so "-+5" reads as 5, while an empty word or a sign alone
  // has no digits and fails.
  std::size_t k = !w.empty() && w[0] == '+' ? 1 : 0;
  if (k == w.size()) return false;
  v = 0;
  for (; k < w.size(); ++k) {
    if (w[k] < '0' || w[k] > '9') return false;
    unsigned digit = static_cast<unsigned>(w[k] - '0');
    // Testing before multiplying keeps v from wrapping even when most is the largest 64-bit value.
    // For 65535 and v = 6553, digit 5 passes since 65530 / 10 is 6553, but digit 6 fails since
    // 65529 / 10 is 6552. It needs most to be at least 9, or the subtraction would wrap.
    if (v > (most - digit) / 10) return false;
    v = v * 10 + digit;
  }
  return true;
}

// A 32-bit value always fits in long long, so -1 cannot be mistaken for a number.
long long Number(const std::string& word) {
  unsigned long long v = 0;
  return Number(word, 0xFFFFFFFFull, v) ? static_cast<long long>(v) : -1;
}

// A rule's number: digits alone, leading zeros and all, at most most.
bool RuleNumber(const std::string& s, unsigned most, unsigned& v) {
  if (s.empty()) return false;
  unsigned long long x = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    x = x * 10 + static_cast<unsigned>(c - '0');
    // Leaving at the first excess keeps x small however many digits follow; v is written only on
    // success.
    if (x > most) return false;
  }
  v = static_cast<unsigned>(x);
  return true;
}

// A rule's fields between commas.
std::vector<std::string> FieldsOf(const std::string& text) {
  std::vector<std::string> f{""};
  for (char c : text) {
    if (c == ',') {
      f.emplace_back();
    } else {
      f.back() += c;
    }
  }
  return f;
}

// A number of digits alone up to 2^64 - 1, in 128 bits.
bool Digits(const std::string& s, unsigned __int128 most, unsigned __int128& v) {
  if (s.empty()) return false;
  v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<unsigned>(c - '0');
    if (v > most) return false;
  }
  return true;
}

// The modulus of "modM", M decimal, 2^K or 2^K-D, at least 2; 0 where it
// is none.
unsigned __int128 ModulusOf(const std::string& f, const std::string& prefix = "mod") {
  const unsigned __int128 most = (static_cast<unsigned __int128>(1) << 64);
  if (f.rfind(prefix, 0) != 0) return 0;
  std::string m = f.substr(prefix.size());
  unsigned __int128 v = 0, k = 0, d = 0;
  if (m.rfind("2^", 0) != 0) return Digits(m, most, v) && v >= 2 ? v : 0;
  std::string power =
      m.substr(2, m.find('-') == std::string::npos ? std::string::npos : m.find('-') - 2);
  if (!Digits(power, 64, k) || k == 0) return 0;
  if (m.find('-') != std::string::npos && !Digits(m.substr(m.find('-') + 1), most - 1, d)) {
    return 0;
  }
  v = (static_cast<unsigned __int128>(1) << static_cast<unsigned>(k)) - d;
  return d + 2 <= (static_cast<unsigned __int128>(1) << static_cast<unsigned>(k)) ? v : 0;
}

// A rule modulo a number read plainly: OP,S,R,modM (OP add, sub or rsub,
// 0 < S < R <= 65535, M no power of two), lcg,A,C,modM[,shiftS] or
// mrg,A1,...,AJ,modM (J 1 to 8), each multiplier below M; its width, or 0.
unsigned ModularWidth(const std::string& text) {
  // Two plain multiply-with-carry rules of lag 1 in base 2^16, joined by
  // "+": the word's two halves.
  if (const std::size_t plus = text.find('+'); plus != std::string::npos) {
    auto half = [](const std::string& h) {
      std::vector<std::string> f = FieldsOf(h);
      unsigned __int128 lag = 0;
      return f.size() == 4 && f[0] == "mwc" && Digits(f[2], 65535, lag) && lag == 1 &&
             ModulusOf(f[3], "base") == 65536 && ModularWidth(h) == 16;
    };
    return half(text.substr(0, plus)) && half(text.substr(plus + 1)) ? 32 : 0;
  }
  std::vector<std::string> f = FieldsOf(text);
  // mwc,A,R,baseB or cmwc,A,R,baseB: 0 < A < B <= 2^32, 0 < R <= 65535.
  if (f.size() == 4 && (f[0] == "mwc" || f[0] == "cmwc")) {
    const unsigned __int128 b = ModulusOf(f[3], "base");
    unsigned __int128 a = 0, r = 0;
    if (b == 0 || b > (static_cast<unsigned __int128>(1) << 32) || !Digits(f[1], b - 1, a) ||
        a == 0 || !Digits(f[2], 65535, r) || r == 0) {
      return 0;
    }
    unsigned bits = 0;
    for (unsigned __int128 largest = b - 1; largest != 0; largest >>= 1) ++bits;
    return bits;
  }
  // lcg,A,C,mod2^K,shiftS: the top K - S bits, 0 < S, 3S + 16 <= 2K.
  if (f.size() == 5 && f[0] == "lcg" && f[4].rfind("shift", 0) == 0) {
    unsigned width = ModularWidth(text.substr(0, text.rfind(',')));
    unsigned __int128 shift = 0;
    const unsigned __int128 m = ModulusOf(f[3]);
    if (width == 0 || (m & (m - 1)) != 0 || !Digits(f[4].substr(5), 64, shift) || shift == 0 ||
        3 * shift + 16 > 2 * width) {
      return 0;
    }
    return width - static_cast<unsigned>(shift);
  }
  if (f.size() < 3) return 0;
  const unsigned __int128 m = ModulusOf(f.back());
  if (m == 0) return 0;
  unsigned __int128 v = 0, s = 0;
  if (f[0] == "lcg" || f[0] == "mrg") {
    if (f[0] == "lcg" ? f.size() != 4 : f.size() > 10) return 0;
    for (std::size_t k = 1; k + 1 < f.size(); ++k) {
      if (!Digits(f[k], m - 1, v)) return 0;
    }
  } else {
    bool op = f[0] == "add" || f[0] == "sub" || f[0] == "rsub";
    if (!op || f.size() != 4 || !Digits(f[1], 65535, s) || !Digits(f[2], 65535, v)) return 0;
    if (s == 0 || s >= v || (m & (m - 1)) == 0) return 0;
  }
  unsigned bits = 0;
  for (unsigned __int128 largest = m - 1; largest != 0; largest >>= 1) ++bits;
  return bits;
}

// xor,L1,...,LJ,BITS[,maskM]: 0 < L1 < ... <= 2^20, 0 < BITS <= 64, M
// within the width and not 0.
unsigned XorWidth(const std::string& text) {
  std::vector<std::string> f = FieldsOf(text);
  if (f.size() < 3 || f[0] != "xor") return 0;
  unsigned __int128 mask = 0, bits = 0, lag = 0, last = 0;
  const bool masked = f.back().rfind("mask", 0) == 0;
  if (masked) {
    if (!Digits(f.back().substr(4), ~std::uint64_t{0}, mask) || mask == 0) return 0;
    f.pop_back();
  }
  if (f.size() < 3 || !Digits(f.back(), 64, bits) || bits == 0) return 0;
  for (std::size_t k = 1; k + 1 < f.size(); ++k) {
    if (!Digits(f[k], 1u << 20, lag) || lag <= last) return 0;
    last = lag;
  }
  if (masked && (mask >> static_cast<unsigned>(bits)) != 0) return 0;
  return static_cast<unsigned>(bits);
}

// OUT:RULE, OUT splitmix64 (64 bits), starstar or star,M (M odd, within
// the width), RULE an xor rule or a whole-state one modulo 2^32 or 2^64.
unsigned ScrambledWidth(const std::string& text) {
  const std::size_t colon = text.find(':');
  if (colon == std::string::npos) return 0;
  const std::string out = text.substr(0, colon), inner = text.substr(colon + 1);
  unsigned bits = XorWidth(inner);
  if (bits == 0) {
    std::vector<std::string> f = FieldsOf(inner);
    const bool whole = (f[0] == "lcg" && f.size() == 4) || f[0] == "mrg";
    bits = whole ? ModularWidth(inner) : 0;
    if (bits != 32 && bits != 64) return 0;
    if (ModulusOf(f.back()) != (static_cast<unsigned __int128>(1) << bits)) return 0;
  }
  if (bits != 32 && bits != 64) return 0;
  unsigned __int128 m = 0;
  if (out == "splitmix64") return bits == 64 ? 64 : 0;
  if (out == "starstar") return bits;
  if (out.rfind("star,", 0) != 0 || !Digits(out.substr(5), ~std::uint64_t{0}, m)) return 0;
  return m % 2 == 1 && (m >> bits) == 0 ? bits : 0;
}

// A rule modulo a number, then one of xor at many lags, then a scrambled
// state's, in the order --rule tries them.
unsigned OtherWidth(const std::string& text) {
  if (unsigned bits = ModularWidth(text)) return bits;
  if (unsigned bits = XorWidth(text)) return bits;
  return ScrambledWidth(text);
}

// A rule read plainly: OP,S,R,BITS[,KIND], 0 < S < R, 0 < BITS, no carry
// for xor, or another; its width, or 0 where it is none.
unsigned RuleWidth(const std::string& text) {
  std::vector<std::string> f = FieldsOf(text);
  if (f.size() != 4 && f.size() != 5) return OtherWidth(text);
  bool op = f[0] == "add" || f[0] == "sub" || f[0] == "rsub" || f[0] == "xor";
  std::string kind = f.size() == 5 ? f[4] : "exact";
  bool kindKnown = kind == "exact" || kind == "carry" || kind == "loose";
  unsigned s = 0, r = 0, bits = 0;
  if (!op || !kindKnown || !RuleNumber(f[1], 65535, s) || !RuleNumber(f[2], 65535, r) ||
      !RuleNumber(f[3], 64, bits)) {
    return OtherWidth(text);
  }
  if (s == 0 || s >= r || bits == 0 || (f[0] == "xor" && kind != "exact")) return OtherWidth(text);
  return bits;
}

// The option a word names, from the table: a long one only after "-".
const Option* RowOf(const std::string& w) {
  for (const Option& o : Declared()) {
    std::string name(o.name);
    if (o.name[0] == '-' ? w == "-" + name : w.substr(1) == name || w.substr(1) == o.alias) {
      return &o;
    }
  }
  return nullptr;
}

// The outcome and record that the words call for, read plainly.
Outcome Expected(const std::vector<std::string>& words, Options& d) {
  char checkOnly = 0;
  bool generatorOnly = false, wordsGiven = false, formatGiven = false, svg = false;
  unsigned ruleWidth = 0, wordsWidth = 16;  // text holds 64 bits
  bool ruleLoose = false;
  bool wideWords = false;  // raw words of 32 or 64 bits
  for (std::size_t i = 1; i < words.size(); ++i) {
    const std::string& w = words[i];
    if (!IsOption(w)) return Outcome::UnexpectedArgument;
    if (w.size() <= ArgScanner::kLongest && RowOf(w) == nullptr) return Outcome::InvalidOption;
    std::string o = w.substr(1, ArgScanner::kLongest - 1);
    if (o == "h" || o == "?") return Outcome::Help;
    if (w == "--help") return Outcome::LongHelp;
    if (w == "--version") return Outcome::Version;
    if ((o == "r" || o == "c" || o == "s") && checkOnly == 0) checkOnly = o[0];
    if (o == "d") {
      d.debug = true;
    } else if (o == "v") {
      d.verbose = true;
    } else if (o == "s") {
      d.chiSquare = true;
    } else if (o == "n" || o == "r" || o == "c") {
      d.probesGiven = d.probesGiven || o == "n";
      long long v = i + 1 < words.size() ? Number(words[++i]) : -1;
      if (v < 0) return Outcome::InvalidNumber;
      (o == "n" ? d.probes : o == "r" ? d.range : d.classes) = static_cast<std::uint32_t>(v);
    } else if (w == "--seed" || w == "--skip") {
      generatorOnly = true;
      unsigned long long v = 0;
      if (i + 1 >= words.size() || !Number(words[++i], w == "--seed" ? 65535 : ~0ull, v)) {
        return Outcome::InvalidNumber;
      }
      if (w == "--seed") d.seed = static_cast<std::uint16_t>(v);
      if (w == "--skip") d.skip = v;
    } else if (w == "--words" || w == "--format") {
      std::string v = i + 1 < words.size() ? Value(words[++i]) : "";
      if (v.size() > ArgScanner::kLongest) return Outcome::InvalidValue;
      std::optional<WordFormat> format = Words::Named(v);
      bool known = w == "--words" ? format.has_value() : ResultFormatNamed(v).has_value();
      if (!known) return Outcome::InvalidValue;
      wordsGiven = wordsGiven || w == "--words";
      if (w == "--words") {
        wordsWidth = Words::BitsOf(*format);
        wideWords = !Words::IsText(*format) && wordsWidth > 16;
      }
      if (w == "--format") {
        formatGiven = v != "text";  // the last one holds
        svg = v == "svg";
      }
    } else if (w == "--rule") {
      std::string v = i + 1 < words.size() ? Value(words[++i]) : "";
      ruleWidth = RuleWidth(v);
      if (ruleWidth == 0) return Outcome::InvalidRule;
      ruleLoose = v.ends_with(",loose");
    } else if (w == "--log") {
      if (i + 1 >= words.size() || words[i + 1].empty()) return Outcome::MissingDirectoryName;
      d.logDirectory = words[++i];
    } else if (w == "--emit" || w == "--verify" || w == "--input" || w == "--identify") {
      if (d.mode != Mode::Check) return Outcome::ConflictingOption;
      d.mode = w == "--emit"     ? Mode::Emit
               : w == "--verify" ? Mode::Verify
               : w == "--input"  ? Mode::Input
                                 : Mode::Identify;
      if (d.mode == Mode::Emit) continue;
      if (i + 1 >= words.size() || words[i + 1].empty()) return Outcome::MissingFileName;
      d.file = words[++i];
    } else {
      return Outcome::InvalidOption;
    }
  }
  const bool identify = d.mode == Mode::Identify;
  bool noCheck = d.mode == Mode::Emit || d.mode == Mode::Verify || identify;
  if (noCheck && (checkOnly != 0 || (d.mode == Mode::Verify && d.probesGiven))) {
    return Outcome::NotWithMode;
  }
  if ((d.mode == Mode::Input || identify) && generatorOnly) return Outcome::NotWithMode;
  if (d.mode == Mode::Emit && formatGiven) return Outcome::NotWithMode;
  if (identify && svg) return Outcome::NotWithMode;
  if (d.mode == Mode::Check && wordsGiven) return Outcome::NeedsWords;
  if (ruleWidth != 0 && d.mode != Mode::Verify) return Outcome::RuleWithoutVerify;
  if (ruleWidth != 0 && generatorOnly) return Outcome::NotWithRule;
  if (ruleWidth == 0 && wideWords && !identify) return Outcome::WordsNeedRule;
  if (ruleWidth > wordsWidth) return Outcome::RuleTooWide;
  // One bit is always the value or one off.
  if (ruleWidth == 1 && ruleLoose) return Outcome::RuleCannotFail;
  return Outcome::Ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> words = WordsOf(data, size);
  Fake::SetArgs(words);
  ArgScanner args;
  Parsed got = Parse(args);
  // Both records start from the defaults, so an option that was not given must leave its field
  // alone.
  Options expected;
  if (got.outcome != Expected(words, expected)) std::abort();
  const Options& o = got.options;
  // Fields count only on success, since Expected returns at the first error with its record partly
  // filled.
  if (got.outcome == Outcome::Ok &&
      (o.probes != expected.probes || o.range != expected.range || o.classes != expected.classes ||
       o.debug != expected.debug || o.verbose != expected.verbose ||
       o.chiSquare != expected.chiSquare || o.probesGiven != expected.probesGiven ||
       o.mode != expected.mode || o.file != expected.file || o.seed != expected.seed ||
       o.skip != expected.skip || o.logDirectory != expected.logDirectory)) {
    std::abort();
  }
  if (args.word().size() > ArgScanner::kLongest) std::abort();
  return 0;
}
