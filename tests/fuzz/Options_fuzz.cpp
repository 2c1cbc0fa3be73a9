// Fuzz target for the option parsing: the input is the command line, its
// words separated by NUL bytes. Whatever the words, the parser ends in the
// options or in one of its errors, agrees with a plain reading of the words,
// and never reads or writes past a buffer (the sanitizers watch that).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "config/Options.h"
#include "platform/FakePlatform.h"

namespace {

constexpr std::size_t kMaxWords = 64;

std::vector<std::string> Words(const std::uint8_t* data, std::size_t size) {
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

bool IsOption(const std::string& w) { return w.size() > 1 && (w[0] == '-' || w[0] == '/'); }

// The value a number word stands for, or -1 when it is none. A word that
// looks like an option is read without its prefix.
long long Number(const std::string& word) {
  if (word.size() > ArgScanner::kLongest) return -1;
  std::string w = IsOption(word) ? word.substr(1) : word;
  std::size_t k = !w.empty() && w[0] == '+' ? 1 : 0;
  if (k == w.size()) return -1;
  unsigned long long v = 0;
  for (; k < w.size(); ++k) {
    if (w[k] < '0' || w[k] > '9') return -1;
    v = v * 10 + static_cast<unsigned>(w[k] - '0');
    if (v > 0xFFFFFFFFull) return -1;
  }
  return static_cast<long long>(v);
}

// The outcome and record that the words call for, read plainly.
Outcome Expected(const std::vector<std::string>& words, Options& d) {
  char checkOnly = 0;
  for (std::size_t i = 1; i < words.size(); ++i) {
    const std::string& w = words[i];
    if (!IsOption(w)) return Outcome::UnexpectedArgument;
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
    } else if (w == "--emit" || w == "--verify" || w == "--input") {
      if (d.mode != Mode::Check) return Outcome::ConflictingOption;
      d.mode = w == "--emit" ? Mode::Emit : w == "--verify" ? Mode::Verify : Mode::Input;
      if (d.mode == Mode::Emit) continue;
      if (i + 1 >= words.size() || words[i + 1].empty()) return Outcome::MissingFileName;
      d.file = words[++i];
    } else {
      return Outcome::InvalidOption;
    }
  }
  bool noCheck = d.mode == Mode::Emit || d.mode == Mode::Verify;
  if (noCheck && (checkOnly != 0 || (d.mode == Mode::Verify && d.probesGiven))) {
    return Outcome::NotWithMode;
  }
  return Outcome::Ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> words = Words(data, size);
  Fake::SetArgs(words);
  ArgScanner args;
  Parsed got = Parse(args);
  Options expected;
  if (got.outcome != Expected(words, expected)) std::abort();
  const Options& o = got.options;
  if (got.outcome == Outcome::Ok &&
      (o.probes != expected.probes || o.range != expected.range || o.classes != expected.classes ||
       o.debug != expected.debug || o.verbose != expected.verbose ||
       o.chiSquare != expected.chiSquare || o.probesGiven != expected.probesGiven ||
       o.mode != expected.mode || o.file != expected.file)) {
    std::abort();
  }
  if (args.word().size() > ArgScanner::kLongest) std::abort();
  return 0;
}
