#include "identify/MultiplyWithCarry.h"

#include <algorithm>
#include <bit>
#include <span>
#include <vector>

#include "generators/Modular.h"
#include "identify/Published.h"

namespace MultiplyWithCarry {
namespace {

using RuleSearch::ModularFound;

// The words at the end a guess is tried on, past its window and the
// word that tells the carry.
constexpr std::size_t kTried = 16;

// Whether the last words follow the rule: a cheap refusal of a wrong
// guess before the words are walked.
bool EndFollows(const Modular::Rule& rule, const std::vector<std::uint64_t>& x) {
  const std::size_t r = rule.longLag, n = x.size();
  if (n < r + 1 + kTried) return false;
  const std::size_t at = n - kTried - 1;
  Modular::Check<std::uint64_t> check(rule, std::span(x.data() + at - r, r));
  return !check.Next(std::span(x.data() + at, kTried + 1));
}

// The words copied into windows at most while the first word is sought:
// a lag of 4096 after 16,384 words that no rule gives.
constexpr std::uint64_t kMostCopied = std::uint64_t{1} << 26;

// The first word the rule gives, from the start, with a carry told afresh
// at each start: a break soon after the start (a carry that words of no
// rule set may stay wrong long after them) starts the check again a word
// later; a break after a long run of words that held starts it past the
// word that broke, as no earlier start holds beyond it.
std::optional<std::size_t> FromOf(const Modular::Rule& rule, const std::vector<std::uint64_t>& x) {
  const std::size_t r = rule.longLag, n = x.size();
  std::uint64_t copied = 0;
  for (std::size_t start = 0; start + r < n && copied <= kMostCopied; copied += r) {
    Modular::Check<std::uint64_t> check(rule, std::span(x.data() + start, r));
    std::optional<Rules::Break> off = check.Next(std::span(x.data() + start + r, n - start - r));
    if (!off) return start + r;
    const std::size_t held = static_cast<std::size_t>(off->at);  // past the window
    start = held > 2 * r + RuleSearch::kFewestHeld ? start + r + held + 1 : start + 1;
  }
  return std::nullopt;
}

// The finding where the rule holds from its first word to the end, and
// the words past the one that told the carry carry the evidence.
std::optional<ModularFound> Held(const Modular::Rule& rule, const std::vector<std::uint64_t>& x) {
  if (!EndFollows(rule, x)) return std::nullopt;
  std::optional<std::size_t> from = FromOf(rule, x);
  if (!from) return std::nullopt;
  const std::uint64_t beyond = x.size() - *from - 1;
  if (beyond < RuleSearch::kFewestHeld || beyond * Modular::BitsOf(rule) < RuleSearch::kEvidence) {
    return std::nullopt;
  }
  Modular::Check<std::uint64_t> check(rule,
                                      std::span(x.data() + *from - rule.longLag, rule.longLag));
  check.Next(std::span(x.data() + *from, x.size() - *from));
  return ModularFound{rule, *from, check.Predicted()};
}

// The published rules of the words' base: its largest digit at least the
// largest word, and of the same width.
std::optional<ModularFound> PublishedOf(const std::vector<std::uint64_t>& x,
                                        std::uint64_t largest) {
  for (const Published::Generator& g : Published::All()) {
    std::optional<Modular::Rule> rule = Modular::Parse(g.rule);
    if (!rule || rule->form != Modular::Form::MultiplyWithCarry ||
        Modular::LargestWordOf(*rule) < largest ||
        Modular::BitsOf(*rule) != static_cast<std::uint32_t>(std::bit_width(largest))) {
      continue;
    }
    if (std::optional<ModularFound> f = Held(*rule, x)) return f;
  }
  return std::nullopt;
}

// Whether the last words follow a lag-1 rule in base 2^16, without the
// check's windows: the carry told by the first of them, each later word
// then from the one before. The multipliers' search asks it 2^17 times.
bool EndFollowsLagOne(std::uint64_t a, bool complementary, const std::vector<std::uint64_t>& x) {
  const std::size_t n = x.size();
  if (n < kTried + 2) return false;
  auto digit = [complementary](std::uint64_t t) { return complementary ? 65535 - t : t; };
  std::size_t k = n - kTried - 1;
  std::uint64_t carry = (digit(x[k]) - a * x[k - 1]) & 65535;  // into word k
  carry = (a * x[k - 1] + carry) >> 16;                        // out of it
  for (++k; k < n; ++k) {
    const std::uint64_t t = a * x[k - 1] + carry;
    if (digit(t & 65535) != x[k]) return false;
    carry = t >> 16;
  }
  return true;
}

// Every multiplier of a lag-1 rule in base 2^16, of either kind or of
// the plain kind alone.
std::optional<ModularFound> EveryMultiplierOf(const std::vector<std::uint64_t>& x,
                                              bool plainOnly = false) {
  for (bool complementary : {false, true}) {
    if (complementary && plainOnly) break;
    for (std::uint64_t a = 2; a < 65536; ++a) {
      Modular::Rule rule{Modular::Form::MultiplyWithCarry, Rules::Op::Add, 0, 1, {a}, 0, 65535};
      rule.complementary = complementary;
      if (!EndFollowsLagOne(a, complementary, x)) continue;
      if (std::optional<ModularFound> f = Held(rule, x)) return f;
    }
  }
  return std::nullopt;
}

// Words of 32 bits whose halves each follow a plain rule of lag 1 in base
// 2^16, each half searched for its multiplier alone.
std::optional<ModularFound> HalvesOf(const std::vector<std::uint64_t>& x) {
  std::vector<std::uint64_t> half(x.size());
  std::transform(x.begin(), x.end(), half.begin(), [](std::uint64_t w) { return w >> 16; });
  std::optional<ModularFound> high = EveryMultiplierOf(half, true);
  if (!high) return std::nullopt;
  std::transform(x.begin(), x.end(), half.begin(), [](std::uint64_t w) { return w & 65535; });
  std::optional<ModularFound> low = EveryMultiplierOf(half, true);
  if (!low) return std::nullopt;
  Modular::Rule pair = high->rule;
  pair.a[1] = low->rule.a[0];
  pair.halves = true;
  return Held(pair, x);
}

}  // namespace

std::optional<ModularFound> Search(const std::vector<std::uint64_t>& words) {
  const std::uint64_t largest = *std::max_element(words.begin(), words.end());
  if (std::optional<ModularFound> f = PublishedOf(words, largest)) return f;
  if (std::bit_width(largest) == 32) return HalvesOf(words);
  if (std::bit_width(largest) != 16) return std::nullopt;
  return EveryMultiplierOf(words);
}

}  // namespace MultiplyWithCarry
