// Fuzz target for the option parsing: the input is the command line, its
// words separated by NUL bytes. Whatever the words, the parser ends in the
// record or in one of its errors, agrees with a plain reading of the words,
// and never reads or writes past a buffer (the sanitizers watch that).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "config/Args.h"
#include "config/Config.h"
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
  if (word.size() > Args::kStr) return -1;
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
Config::TParse Expected(const std::vector<std::string>& words, Config::TDataDesc& d) {
  for (std::size_t i = 1; i < words.size(); ++i) {
    const std::string& w = words[i];
    if (!IsOption(w)) return Config::psUnexpectedArgument;
    std::string o = w.substr(1, Args::kStr - 1);
    if (o == "h" || o == "?") return Config::psHelp;
    if (w == "--help") return Config::psLongHelp;
    if (w == "--version") return Config::psVersion;
    if (o == "d") {
      d.dbg = true;
    } else if (o == "v") {
      d.vrb = true;
    } else if (o == "s") {
      d.chi = true;
    } else if (o == "n" || o == "r" || o == "c") {
      long long v = i + 1 < words.size() ? Number(words[++i]) : -1;
      if (v < 0) return Config::psInvalidNumber;
      (o == "n" ? d.cnt : o == "r" ? d.rng : d.cls) = static_cast<std::uint32_t>(v);
    } else {
      return Config::psInvalidOption;
    }
  }
  return Config::psOk;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> words = Words(data, size);
  Fake::SetArgs(words);
  Args::Init();
  Config::TDataDesc got{}, expected{};
  Config::TParse outcome = Config::Parse(got);
  if (outcome != Expected(words, expected)) std::abort();
  if (outcome == Config::psOk &&
      (got.cnt != expected.cnt || got.rng != expected.rng || got.cls != expected.cls ||
       got.dbg != expected.dbg || got.vrb != expected.vrb || got.chi != expected.chi)) {
    std::abort();
  }
  if (Args::len > Args::kStr) std::abort();
  return 0;
}
