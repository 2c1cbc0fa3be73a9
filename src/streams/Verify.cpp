#include "streams/Verify.h"

#include <array>
#include <cassert>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "numeric/Bits.h"
#include "process/Parallel.h"
#include "streams/FileParts.h"
#include "streams/WordInput.h"
#include "text/Line.h"

namespace Verify {
namespace {

// Words read and checked at a time: few calls, and the block stays in the
// caches between the reading and the checking.
constexpr std::size_t kBlock = 64 * 1024;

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

// The check of words of a rule of the family, or of one modulo a number,
// from the window given (none: the first R words); the words of a carrying
// rule that a part checks past its end; and the rule's name.
template <typename Word>
Rules::Check<Word> CheckOf(const Rules::Rule& rule, std::span<const Word> window) {
  return window.empty() ? Rules::Check<Word>(rule) : Rules::Check<Word>(rule, window);
}
template <typename Word>
Modular::Check<Word> CheckOf(const Modular::Rule& rule, std::span<const Word> window) {
  return window.empty() ? Modular::Check<Word>(rule) : Modular::Check<Word>(rule, window);
}
template <typename Word>
Xor::Check<Word> CheckOf(const Xor::Rule& rule, std::span<const Word> window) {
  return window.empty() ? Xor::Check<Word>(rule) : Xor::Check<Word>(rule, window);
}
template <typename Word>
Scrambled::Check<Word> CheckOf(const Scrambled::Rule& rule, std::span<const Word> window) {
  return window.empty() ? Scrambled::Check<Word>(rule) : Scrambled::Check<Word>(rule, window);
}
std::uint64_t WordsPast(const Rules::Rule& rule) { return rule.kind == Rules::Kind::Carry; }
std::uint64_t WordsPast(const Modular::Rule& rule) {
  return rule.form == Modular::Form::MultiplyWithCarry;
}
std::uint64_t WordsPast(const Xor::Rule&) { return 0; }
std::uint64_t WordsPast(const Scrambled::Rule& rule) {
  return std::visit([](const auto& inner) { return WordsPast(inner); }, rule.inner);
}
std::string TextOf(const Rules::Rule& rule) { return std::string(Rules::NameOf(rule).View()); }
std::string TextOf(const Modular::Rule& rule) { return Modular::NameOf(rule); }
std::string TextOf(const Xor::Rule& rule) { return Xor::NameOf(rule); }
std::string TextOf(const Scrambled::Rule& rule) { return Scrambled::NameOf(rule); }
// The words before the first the rule gives.
std::uint32_t LongestLagOf(const Rules::Rule& rule) { return rule.longLag; }
std::uint32_t LongestLagOf(const Modular::Rule& rule) { return rule.longLag; }
std::uint32_t LongestLagOf(const Xor::Rule& rule) { return Xor::WindowOf(rule); }
std::uint32_t LongestLagOf(const Scrambled::Rule& rule) { return Scrambled::WindowOf(rule); }

// The next words for the check: the family's check holds them to its
// width in its own pass over them, the others take them held to it.
template <typename Word>
std::span<const Word> NextFor(const Rules::Check<Word>&, WordInput& input) {
  return input.NextUnadmitted<Word>(kBlock);
}
template <typename Word, typename Check>
std::span<const Word> NextFor(const Check&, WordInput& input) {
  return input.NextOf<Word>(kBlock);
}

// The input's words held to the check, the first of them word `first` of
// the file; a difference is told to the other parts, as a refusal is. A
// word above the largest breaks the family's rules, and is refused in its
// place, as every reader refuses it.
template <typename Word, typename Check>
Finding Pass(Check& check, WordInput& input, std::uint64_t first, Parallel::Earliest& earliest) {
  Finding f;
  for (std::span<const Word> read; !(read = NextFor<Word>(check, input)).empty();) {
    std::optional<Rules::Break> off = check.Next(read);
    if (!off) continue;
    std::size_t at = static_cast<std::size_t>(off->at - (check.Words() - read.size()));
    if (input.Admit(read, at + 1) <= at) break;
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
template <typename Word, typename Rule>
Finding InParts(const Rule& rule, WordInput& whole, std::span<const Word> window,
                const std::vector<FileParts::Range>& parts) {
  Parallel::Earliest earliest;
  std::vector<std::unique_ptr<WordInput>> inputs = FileParts::Inputs(whole, parts, earliest);
  std::vector<Finding> found(parts.size());
  std::vector<decltype(CheckOf(rule, window))> checks;
  checks.reserve(parts.size());
  for (std::size_t c = 0; c < parts.size(); ++c) {
    if (c == 0) {
      checks.push_back(CheckOf(rule, window));
      continue;
    }
    std::vector<Word> before =
        WindowBefore<Word>(whole, parts[c].from, LongestLagOf(rule), found[c].refusal);
    if (before.size() < LongestLagOf(rule))
      before.assign(LongestLagOf(rule), 0);  // refused: never checked
    checks.push_back(CheckOf(rule, std::span<const Word>(before)));
  }
  Parallel::Each(static_cast<std::uint32_t>(parts.size()), [&](std::uint32_t c) {
    if (found[c].refusal.Size() > 0) return;
    found[c] = Pass<Word>(checks[c], *inputs[c], parts[c].from / sizeof(Word), earliest);
  });
  return Merged(found);
}

// The words held to the rule from the window given (none: the first R
// words), in parts where the file splits.
template <typename Word, typename Rule>
Finding HeldToRule(const Rule& rule, WordInput& input, std::span<const Word> window) {
  // A carry enters each word from the one before: the part before checks
  // the first word of the next, whose carry that part then knows (a
  // multiply-with-carry part takes its carry from that word, and checks
  // it against nothing).
  const std::uint64_t past = WordsPast(rule) * sizeof(Word);
  std::vector<FileParts::Range> parts = FileParts::Of(input, std::nullopt, past);
  if (parts.size() > 1) return InParts(rule, input, window, parts);
  auto check = CheckOf(rule, window);
  Parallel::Earliest alone;
  return Pass<Word>(check, input, 0, alone);
}

Expected<Verification> VerificationOf(const Finding& f) {
  if (f.refusal.Size() > 0) return Refusal{std::string(f.refusal.View())};
  Verification v{};
  v.equal = !f.off;
  v.words = f.words;
  if (f.off) {
    v.differs = f.off->at + 1;
    v.expected = f.off->expected;
    v.read = f.read;
  }
  return v;
}

template <typename Word, typename Rule>
Expected<Verification> VerifiedByRule(const Rule& rule, WordInput& input) {
  Finding f = HeldToRule<Word>(rule, input, std::span<const Word>());
  // Words no more than the window's hold nothing to check.
  if (!f.off && f.refusal.Size() == 0 && f.words <= LongestLagOf(rule)) {
    f.refusal.Add("verify: ").Add(input.Name()).Add(" holds ").Number(f.words);
    f.refusal.Add(Words::Plural(f.words)).Add(", and the rule ");
    f.refusal.Add(TextOf(rule)).Add(" needs ").Number(LongestLagOf(rule) + 1);
  }
  return VerificationOf(f);
}

}  // namespace

// The words are held to the generator's rule from g's window on, which
// finds the first that differs from g's draws without making them.
Expected<Verification> AgainstGenerator(const std::string& file, WordFormat format,
                                        const LaggedFibonacci::State& g) {
  WordInput input("verify", file, format);
  const std::array<std::uint16_t, Jump::kLength> window = LaggedFibonacci::WindowOf(g);
  Finding f = HeldToRule<std::uint16_t>(LaggedFibonacci::kRule, input,
                                        std::span<const std::uint16_t>(window));
  // No word is no agreement: a producer that failed at its start would pass.
  if (!f.off && f.refusal.Size() == 0 && f.words == 0) {
    f.refusal.Add("verify: ").Add(input.Name()).Add(" holds no word");
  }
  return VerificationOf(f);
}

namespace {

// The words are read as the narrowest type that holds both the format's
// words and the rule's, of `bits`: text as the rule's width; a word above
// the rule's largest (a modulus's, or its width's) is refused as one wider
// than the rule is.
template <typename Rule>
Expected<Verification> InNarrowestWords(const std::string& file, WordFormat format,
                                        const Rule& rule, std::uint32_t bits,
                                        std::uint64_t largest) {
  assert(bits <= Words::BitsOf(format) && "a rule the words can hold");
  WordInput input("verify", file, format, largest);
  const std::uint32_t width = Words::IsText(format) ? bits : Words::BitsOf(format);
  if (width <= 16) return VerifiedByRule<std::uint16_t>(rule, input);
  if (width <= 32) return VerifiedByRule<std::uint32_t>(rule, input);
  return VerifiedByRule<std::uint64_t>(rule, input);
}

}  // namespace

Expected<Verification> AgainstRule(const std::string& file, WordFormat format,
                                   const Rules::Rule& rule) {
  return InNarrowestWords(file, format, rule, rule.bits, Rules::MaskOf(rule));
}

Expected<Verification> AgainstRule(const std::string& file, WordFormat format,
                                   const Modular::Rule& rule) {
  return InNarrowestWords(file, format, rule, Modular::BitsOf(rule), Modular::LargestWordOf(rule));
}

Expected<Verification> AgainstRule(const std::string& file, WordFormat format,
                                   const Xor::Rule& rule) {
  return InNarrowestWords(file, format, rule, rule.bits, Xor::LargestWordOf(rule));
}

// A scrambled state's words fill 32 or 64 bits, and are read as words of
// that width.
Expected<Verification> AgainstRule(const std::string& file, WordFormat format,
                                   const Scrambled::Rule& rule) {
  const std::uint32_t bits = Scrambled::BitsOf(rule);
  assert(bits <= Words::BitsOf(format) && "a rule the words can hold");
  WordInput input("verify", file, format, Bits::MaskOf(bits));
  if (bits == 32 && (Words::IsText(format) || Words::BitsOf(format) == 32)) {
    return VerifiedByRule<std::uint32_t>(rule, input);
  }
  return VerifiedByRule<std::uint64_t>(rule, input);
}

}  // namespace Verify
