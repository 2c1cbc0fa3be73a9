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

bool IsOption(const std::string& w) { return w.size() > 1 && (w[0] == '-' || w[0] == '/'); }

// A value word as the parser reads it: without the prefix of a word that
// looks like an option.
std::string Value(const std::string& word) { return IsOption(word) ? word.substr(1) : word; }

// Whether a number word stands for a value up to most, and which.
bool Number(const std::string& word, unsigned long long most, unsigned long long& v) {
  if (word.size() > ArgScanner::kLongest) return false;
  std::string w = Value(word);
  std::size_t k = !w.empty() && w[0] == '+' ? 1 : 0;
  if (k == w.size()) return false;
  v = 0;
  for (; k < w.size(); ++k) {
    if (w[k] < '0' || w[k] > '9') return false;
    unsigned digit = static_cast<unsigned>(w[k] - '0');
    if (v > (most - digit) / 10) return false;
    v = v * 10 + digit;
  }
  return true;
}

long long Number(const std::string& word) {
  unsigned long long v = 0;
  return Number(word, 0xFFFFFFFFull, v) ? static_cast<long long>(v) : -1;
}

// The outcome and record that the words call for, read plainly.
Outcome Expected(const std::vector<std::string>& words, Options& d) {
  char checkOnly = 0;
  bool generatorOnly = false, wordsGiven = false, formatGiven = false;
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
      bool known = w == "--words" ? v == "u16le" || v == "u16be" || v == "text"
                                  : v == "text" || v == "csv" || v == "json";
      if (!known) return Outcome::InvalidValue;
      wordsGiven = wordsGiven || w == "--words";
      if (w == "--format") formatGiven = v != "text";  // the last one holds
    } else if (w == "--log") {
      if (i + 1 >= words.size() || words[i + 1].empty()) return Outcome::MissingDirectoryName;
      d.logDirectory = words[++i];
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
  if (d.mode == Mode::Input && generatorOnly) return Outcome::NotWithMode;
  if (d.mode == Mode::Emit && formatGiven) return Outcome::NotWithMode;
  if (d.mode == Mode::Check && wordsGiven) return Outcome::NeedsWords;
  return Outcome::Ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> words = WordsOf(data, size);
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
       o.mode != expected.mode || o.file != expected.file || o.seed != expected.seed ||
       o.skip != expected.skip || o.logDirectory != expected.logDirectory)) {
    std::abort();
  }
  if (args.word().size() > ArgScanner::kLongest) std::abort();
  return 0;
}
