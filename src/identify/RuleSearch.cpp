#include "identify/RuleSearch.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdint>
#include <span>

#include "numeric/Bits.h"

namespace RuleSearch {
namespace {

using Rules::Kind;
using Rules::Op;

// Words looked at from the end before a candidate is held to the rest.
constexpr std::size_t kProbe = 16;

// How far word k stands from the operation's value (Rules::OffsetOf).
std::uint64_t OffAt(Op op, const std::vector<std::uint64_t>& x, std::size_t k, std::size_t s,
                    std::size_t r, std::uint64_t mask) {
  return Rules::OffsetOf(op, x[k - s], x[k - r], x[k], mask);
}

// Whether the words from k on, to the end, hold to the rule: held to it
// from its window at k.
bool HoldsFrom(const std::vector<std::uint64_t>& x, const Rules::Rule& rule, std::size_t k) {
  Rules::Check<std::uint64_t> check(rule, std::span(x.data() + k - rule.longLag, rule.longLag));
  return !check.Next(std::span(x.data() + k, x.size() - k));
}

// The candidate of these lags as the words' end shows it: none, exact, or
// one off at most (loose or carrying), and the first word from which it
// holds so to the end.
std::optional<Found> Candidate(Op op, std::size_t s, std::size_t r,
                               const std::vector<std::uint64_t>& x, std::uint32_t bits) {
  const std::size_t n = x.size();
  const std::uint64_t mask = Bits::MaskOf(bits);
  std::uint64_t most = 0;
  for (std::size_t k = n - 1; k + kProbe >= n; --k) {
    most = std::max(most, OffAt(op, x, k, s, r, mask));
    if (most > 1) return std::nullopt;
  }
  // Back from the end while the words hold, exactly or one off.
  std::size_t from = n - kProbe;
  std::uint64_t exactly = 0;
  for (std::size_t k = n - 1; k >= from; --k) exactly += OffAt(op, x, k, s, r, mask) == 0;
  while (from > r) {
    std::uint64_t off = OffAt(op, x, from - 1, s, r, mask);
    if (off > most) break;
    exactly += off == 0;
    --from;
  }
  const std::uint64_t held = n - from;
  const std::uint64_t evidence = held * (most == 0 ? bits : bits - 1);
  if (held < kFewestHeld || evidence < kEvidence) return std::nullopt;
  Rules::Rule rule{op, static_cast<std::uint32_t>(s), static_cast<std::uint32_t>(r), bits,
                   most == 0 ? Kind::Exact : Kind::Carry};
  if (rule.kind == Kind::Carry && !HoldsFrom(x, rule, from)) rule.kind = Kind::Loose;
  Rules::Check<std::uint64_t> check(rule, std::span(x.data() + from - r, r));
  check.Next(std::span(x.data() + from, n - from));
  return Found{rule, from, exactly, check.Predicted()};
}

// How word k stands from the operation's value before the modulus: 0, or
// the modulus once (added for a subtraction, taken away for an addition),
// or anything else where the lags do not give it.
std::int64_t Wrapped(Op op, const std::vector<std::uint64_t>& x, std::size_t k, std::size_t s,
                     std::size_t r) {
  auto a = static_cast<std::int64_t>(x[k - s]), b = static_cast<std::int64_t>(x[k - r]);
  auto w = static_cast<std::int64_t>(x[k]);
  switch (op) {
    case Op::Add:
      return a + b - w;
    case Op::Sub:
      return w - (a - b);
    default:
      return w - (b - a);
  }
}

// The candidate of these lags with a modulus that the words' wraps tell:
// each word is the value, or the value wrapped by one modulus.
std::optional<ModularFound> ModularCandidate(Op op, std::size_t s, std::size_t r,
                                             const std::vector<std::uint64_t>& x,
                                             std::uint64_t largest) {
  const std::size_t n = x.size();
  std::int64_t modulus = 0;
  std::size_t from = n;
  for (; from > r; --from) {
    std::int64_t d = Wrapped(op, x, from - 1, s, r);
    if (d == 0) continue;
    if (modulus == 0 && d > 0 && static_cast<std::uint64_t>(d) > largest) {
      modulus = d;
      continue;
    }
    if (d != modulus) break;
  }
  // The end alone decides a wrong candidate: most fail at the last word.
  // A power of two is the family's modulus, which its own rules name.
  if (modulus == 0 || n - from < kFewestHeld ||
      std::has_single_bit(static_cast<std::uint64_t>(modulus))) {
    return std::nullopt;
  }
  const Modular::Rule rule{Modular::Form::Lagged,
                           op,
                           static_cast<std::uint32_t>(s),
                           static_cast<std::uint32_t>(r),
                           {},
                           0,
                           static_cast<std::uint64_t>(modulus) - 1};
  Modular::Check<std::uint64_t> check(rule, std::span(x.data() + n - r, r));
  return ModularFound{rule, from, check.Predicted()};
}

std::uint64_t LargestOf(const std::vector<std::uint64_t>& words) {
  return *std::max_element(words.begin(), words.end());
}

}  // namespace

std::optional<ModularFound> SearchModulus(const std::vector<std::uint64_t>& words,
                                          std::uint32_t longest) {
  const std::uint64_t largest = LargestOf(words);
  if (largest >= (std::uint64_t{1} << 62)) return std::nullopt;
  const std::uint32_t most = LongestTried(words.size(), WidthOf(words), longest);
  for (std::size_t r = 2; r <= most; ++r) {
    for (std::size_t s = 1; s < r; ++s) {
      for (Op op : {Op::Add, Op::Sub, Op::Rsub}) {
        // The last word rules out nearly every candidate at once.
        std::int64_t d = Wrapped(op, words, words.size() - 1, s, r);
        if (d != 0 && (d < 0 || static_cast<std::uint64_t>(d) <= largest)) continue;
        if (std::optional<ModularFound> m = ModularCandidate(op, s, r, words, largest)) return m;
      }
    }
  }
  return std::nullopt;
}

std::optional<ModularFound> ExactModulusOf(const Found& f,
                                           const std::vector<std::uint64_t>& words) {
  const std::uint64_t largest = LargestOf(words);
  if (f.rule.op == Op::Xor || largest >= (std::uint64_t{1} << 62)) return std::nullopt;
  std::optional<ModularFound> m =
      ModularCandidate(f.rule.op, f.rule.shortLag, f.rule.longLag, words, largest);
  if (!m || m->from > f.from) return std::nullopt;
  return m;
}

std::uint32_t WidthOf(const std::vector<std::uint64_t>& words) {
  std::uint64_t all = 0;
  for (std::uint64_t w : words) all |= w;
  return std::max<std::uint32_t>(1, static_cast<std::uint32_t>(std::bit_width(all)));
}

std::uint32_t LongestTried(std::size_t n, std::uint32_t bits, std::uint32_t longest) {
  std::uint64_t fewest = std::max<std::uint64_t>(kFewestHeld, (kEvidence + bits - 1) / bits);
  fewest = std::max<std::uint64_t>(fewest, kProbe);
  if (n <= fewest + 1) return 0;
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(longest, n - fewest));
}

std::optional<Found> Search(const std::vector<std::uint64_t>& words, std::uint32_t bits,
                            std::uint32_t longest) {
  const std::uint32_t most = LongestTried(words.size(), bits, longest);
  for (std::size_t r = 2; r <= most; ++r) {
    for (std::size_t s = 1; s < r; ++s) {
      for (Op op : {Op::Add, Op::Sub, Op::Rsub, Op::Xor}) {
        if (bits == 1 && op != Op::Xor) continue;  // one bit: all four are xor
        if (std::optional<Found> f = Candidate(op, s, r, words, bits)) return f;
      }
    }
  }
  return std::nullopt;
}

}  // namespace RuleSearch
