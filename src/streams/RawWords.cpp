#include "streams/RawWords.h"

#include <algorithm>
#include <cassert>
#include <memory>
#include <optional>

#include "generators/LaggedFibonacci.h"
#include "generators/Rule.h"
#include "logging/LogFile.h"
#include "platform/Platform.h"
#include "process/Console.h"
#include "process/Exit.h"
#include "process/Parallel.h"
#include "streams/FileParts.h"
#include "streams/WordInput.h"
#include "text/Line.h"

namespace RawWords {
namespace {

// Words drawn and written, or read and checked, at a time: few calls, and
// the block stays in the caches between the one and the other.
constexpr std::size_t kBlock = 64 * 1024;

// The longest line of text a word takes: "65535" and LF; and the bytes
// that the making of a line writes past its end.
constexpr std::size_t kTextWidth = 6;
constexpr std::size_t kTextSlack = 2;
// Text goes out in writes of whole lines of at most this many bytes,
// which a pipe takes whole or not at all (POSIX's PIPE_BUF is at least
// 512, and 4096 on Linux): a run stopped while a write waits on its
// reader leaves whole lines on the stream, never a number cut short that
// the reader would take for a word.
constexpr std::size_t kTextPiece = 4096;

// The lines of all 65536 words, made once for a stream of text: a word
// then takes one load and one store, where making its digits each time
// takes several times as long.
std::unique_ptr<std::uint64_t[]> Lines() {
  auto lines = Exit::NewArray<std::uint64_t>(65536, "the words to emit");
  for (unsigned v = 0; v < 65536; ++v)
    lines[v] = Words::PackedLineOf(static_cast<std::uint16_t>(v));
  return lines;
}

// The words as lines of text; returns the bytes, and writes up to
// kTextSlack bytes past them.
std::size_t AsText(const std::uint64_t* lines, const std::uint16_t* words, std::size_t n,
                   char* out) {
  char* at = out;
  for (std::size_t k = 0; k < n; ++k) {
    std::uint64_t line = lines[words[k]];
    for (int b = 0; b < 8; ++b) at[b] = static_cast<char>(line >> 8 * b);
    at += line >> 56;
  }
  return static_cast<std::size_t>(at - out);
}

// The whole words among the first bytes of the n words written.
std::uint64_t WordsIn(std::string_view written, std::size_t taken, std::size_t n,
                      WordFormat format) {
  if (taken == written.size()) return n;
  if (!Words::IsText(format)) return taken / Words::BytesOf(format);
  return static_cast<std::uint64_t>(std::count(written.begin(), written.begin() + taken, '\n'));
}

// Lines of text in pieces of whole lines, each its own write, for a
// stream that waits on its reader; the bytes the stream took are counted
// in taken. A piece that is dropped (the exit sequence has the console)
// or not taken whole ends the writing. Into a file or the null device the
// pieces took a third longer than one write of all, and no reader holds
// those.
int WriteLines(std::string_view text, std::size_t& taken) {
  taken = 0;
  while (taken < text.size()) {
    std::string_view rest = text.substr(taken);
    std::size_t end = rest.size();
    if (end > kTextPiece) end = rest.rfind('\n', kTextPiece - 1) + 1;
    assert(end > 0 && rest[end - 1] == '\n' && "a piece ends a line");
    std::size_t took = 0;
    int error = Console::WriteData(rest.substr(0, end), took);
    taken += took;
    if (error != 0 || took < end) return error;
  }
  return 0;
}

}  // namespace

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

// Raw words would flood a terminal with bytes that upset it until it is
// reset; text is for people too.
std::string_view EmitRefusal(const Options& o) {
  if (Words::IsText(o.words) ||
      Platform::KindOf(Platform::StdOut()) != Platform::StreamKind::Terminal) {
    return {};
  }
  return "emit: standard output is a terminal; send the words to a file or a pipe, or use --words "
         "text";
}

void Emit(const Options& o, LaggedFibonacci::State g) {
  assert(EmitRefusal(o).empty() && "a stream its output takes");
  assert((Words::IsText(o.words) || Words::BitsOf(o.words) == 16) && "the generator's words");
  const bool endless = !o.probesGiven;
  const bool text = Words::IsText(o.words);
  const bool inPieces = text && Platform::KindOf(Platform::StdOut()) != Platform::StreamKind::Other;
  auto block = Exit::NewArray<std::uint16_t>(kBlock, "the words to emit");
  std::unique_ptr<char[]> chars;
  std::unique_ptr<std::uint64_t[]> lines;
  if (text) {
    chars = Exit::NewArray<char>(kBlock * kTextWidth + kTextSlack, "the words to emit");
    lines = Lines();
  }
  std::uint64_t written = 0;
  bool stopped = false;
  int failed = 0;
  while (endless || written < o.probes) {
    std::size_t n =
        endless ? kBlock
                : static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, o.probes - written));
    LaggedFibonacci::Draws(g, block.get(), n);
    std::string_view bytes;
    if (text) {
      bytes = {chars.get(), AsText(lines.get(), block.get(), n, chars.get())};
    } else {
      Words::InByteOrder(block.get(), n, o.words);
      bytes = {reinterpret_cast<const char*>(block.get()), sizeof block[0] * n};
    }
    std::size_t taken = 0;
    int error = inPieces ? WriteLines(bytes, taken) : Console::WriteData(bytes, taken);
    written += WordsIn(bytes, taken, n, o.words);
    if (error == Platform::kReaderGone) {
      stopped = true;
      break;
    }
    failed = error;
    // Data dropped: the exit sequence has taken the console.
    if (error != 0 || taken < bytes.size()) break;
  }
  // The words written are logged also when a write fails (a full disk),
  // so that the log tells how far the stream got.
  Line<96> line;
  line.Add("emit: ").Number(written).Add(" words written");
  if (stopped) line.Add(", then the reader stopped reading");
  if (failed != 0) line.Add(", then standard output failed");
  LogFile::Write(Module::TestBed, failed != 0 ? LogFile::Level::Error : LogFile::Level::Message,
                 line.View());
  if (failed != 0) Exit::Raise(Exit::SystemError(failed, "write", "standard output"));
}

namespace {

// What one pass over words held to a rule found: the first word that
// breaks it, counted from the file's start, or the refusal of the words,
// or neither; and the input's words up to the one that breaks the rule,
// or up to the refusal or the end.
struct Finding {
  std::optional<Rules::Break> off;
  std::uint64_t read = 0;
  std::uint64_t words = 0;
  Line<512> refusal;
};

// The input's words held to the check, the first of them word `first` of
// the file; a difference is told to the other parts, as a refusal is.
template <typename Word>
Finding Pass(Rules::Check<Word>& check, WordInput& input, std::uint64_t first,
             Parallel::Earliest& earliest) {
  Finding f;
  for (std::span<const Word> read; !(read = input.NextOf<Word>(kBlock)).empty();) {
    std::optional<Rules::Break> off = check.Next(read);
    if (!off) continue;
    std::size_t at = static_cast<std::size_t>(off->at - (check.Words() - read.size()));
    f.off = Rules::Break{first + off->at, off->expected};
    f.read = read[at];
    f.words = f.off->at + 1;
    earliest.Found(f.off->at);
    return f;
  }
  f.words = input.Words();
  f.refusal.Add(input.Refusal());
  return f;
}

// The R words before byte `from` of the file, where a part's check starts;
// fewer where they cannot be read, and why in the refusal.
template <typename Word>
std::vector<Word> WindowBefore(const WordInput& whole, std::uint64_t from, std::uint32_t r,
                               Line<512>& refusal) {
  WordInput input(whole, from - std::uint64_t{r} * sizeof(Word), from);
  std::vector<Word> window;
  window.reserve(r);
  input.AppendTo<Word>(window, r);
  refusal.Add(input.Refusal());
  return window;
}

// The first of the parts' findings in file order, as one pass finds it. A
// part of a carrying rule checks the next part's first word, which that
// part takes its carry from: where the next part refuses that very word,
// the refusal comes first, as one pass never checks a word it refuses.
Finding Merged(std::vector<Finding>& found) {
  for (std::size_t c = 0; c < found.size(); ++c) {
    const Finding& f = found[c];
    if (f.off && c + 1 < found.size()) {
      const Finding& next = found[c + 1];
      if (next.refusal.Size() > 0 && next.words <= f.off->at) return next;
    }
    if (f.off || f.refusal.Size() > 0) return f;
  }
  return found.back();
}

// The parts held to the rule on threads of their own, the first from the
// window given (none: the first R words).
template <typename Word>
Finding InParts(const Rules::Rule& rule, WordInput& whole, std::span<const Word> window,
                const std::vector<FileParts::Range>& parts) {
  Parallel::Earliest earliest;
  std::vector<std::unique_ptr<WordInput>> inputs = FileParts::Inputs(whole, parts, earliest);
  std::vector<Finding> found(parts.size());
  std::vector<Rules::Check<Word>> checks;
  checks.reserve(parts.size());
  for (std::size_t c = 0; c < parts.size(); ++c) {
    if (c == 0) {
      checks.push_back(window.empty() ? Rules::Check<Word>(rule)
                                      : Rules::Check<Word>(rule, window));
      continue;
    }
    std::vector<Word> before =
        WindowBefore<Word>(whole, parts[c].from, rule.longLag, found[c].refusal);
    if (before.size() < rule.longLag) before.assign(rule.longLag, 0);  // refused: never checked
    checks.push_back(Rules::Check<Word>(rule, before));
  }
  Parallel::Each(static_cast<std::uint32_t>(parts.size()), [&](std::uint32_t c) {
    if (found[c].refusal.Size() > 0) return;
    found[c] = Pass(checks[c], *inputs[c], parts[c].from / sizeof(Word), earliest);
  });
  return Merged(found);
}

// The words held to the rule from the window given (none: the first R
// words), in parts where the file splits.
template <typename Word>
Finding HeldToRule(const Rules::Rule& rule, WordInput& input, std::span<const Word> window) {
  // A carry enters each word from the one before: the part before checks
  // the first word of the next, whose carry that part then knows.
  const std::uint64_t past = rule.kind == Rules::Kind::Carry ? sizeof(Word) : 0;
  std::vector<FileParts::Range> parts = FileParts::Of(input, std::nullopt, past);
  if (parts.size() > 1) return InParts(rule, input, window, parts);
  Rules::Check<Word> check =
      window.empty() ? Rules::Check<Word>(rule) : Rules::Check<Word>(rule, window);
  Parallel::Earliest alone;
  return Pass(check, input, 0, alone);
}

Verification VerificationOf(const Finding& f) {
  Verification v{};
  v.refusal.Add(f.refusal.View());
  v.equal = !f.off;
  v.words = f.words;
  if (f.off) {
    v.differs = f.off->at + 1;
    v.expected = f.off->expected;
    v.read = f.read;
  }
  return v;
}

template <typename Word>
Verification VerifiedByRule(const Rules::Rule& rule, WordInput& input) {
  Finding f = HeldToRule<Word>(rule, input, {});
  // Words no more than the window's hold nothing to check.
  if (!f.off && f.refusal.Size() == 0 && f.words <= rule.longLag) {
    f.refusal.Add("verify: ").Add(input.Name()).Add(" holds ").Number(f.words);
    f.refusal.Add(f.words == 1 ? " word" : " words").Add(", and the rule ");
    f.refusal.Add(Rules::NameOf(rule).View()).Add(" needs ").Number(rule.longLag + 1);
  }
  return VerificationOf(f);
}

}  // namespace

// The words are held to the generator's rule from g's window on, which
// finds the first that differs from g's draws without making them.
Verification Verify(const Options& o, const LaggedFibonacci::State& g) {
  WordInput input("verify", o.file, o.words);
  const std::array<std::uint16_t, Jump::kLength> window = LaggedFibonacci::WindowOf(g);
  Finding f = HeldToRule<std::uint16_t>(LaggedFibonacci::kRule, input, window);
  // No word is no agreement: a producer that failed at its start would pass.
  if (!f.off && f.refusal.Size() == 0 && f.words == 0) {
    f.refusal.Add("verify: ").Add(input.Name()).Add(" holds no word");
  }
  return VerificationOf(f);
}

// The words are read as the narrowest type that holds both the format's
// words and the rule's: text as the rule's width.
Verification VerifyRule(const Options& o) {
  assert(o.rule && o.rule->bits <= Words::BitsOf(o.words) && "a rule the words can hold");
  WordInput input("verify", o.file, o.words, Rules::MaskOf(*o.rule));
  std::uint32_t bits = Words::IsText(o.words) ? o.rule->bits : Words::BitsOf(o.words);
  if (bits <= 16) return VerifiedByRule<std::uint16_t>(*o.rule, input);
  if (bits <= 32) return VerifiedByRule<std::uint32_t>(*o.rule, input);
  return VerifiedByRule<std::uint64_t>(*o.rule, input);
}

}  // namespace RawWords
