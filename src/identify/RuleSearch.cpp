#include "identify/RuleSearch.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdint>
#include <span>

#include "numeric/Bits.h"
#include "text/Line.h"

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
std::optional<Modular> ModularCandidate(Op op, std::size_t s, std::size_t r,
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
  if (modulus == 0 || n - from < kFewestHeld) return std::nullopt;
  auto m = static_cast<std::uint64_t>(modulus);
  std::uint64_t next = ModularValue(op, x[n - s], x[n - r], m);
  return Modular{op, static_cast<std::uint32_t>(s), static_cast<std::uint32_t>(r), m, from, next};
}

}  // namespace

std::string NameOf(const Modular& m) {
  Rules::Rule named{m.op, m.shortLag, m.longLag, 1, Rules::Kind::Exact};
  std::string n(Rules::NameOf(named).View());
  return n.substr(0, n.rfind(',')).append(" modulo ").append(Line<24>().Number(m.modulus).View());
}

std::uint64_t ModularValue(Op op, std::uint64_t a, std::uint64_t b, std::uint64_t m) {
  assert(a < m && b < m && m <= (std::uint64_t{1} << 63) && "words below the modulus");
  return op == Op::Add ? (a + b) % m : op == Op::Sub ? (a + m - b) % m : (b + m - a) % m;
}

std::optional<Modular> SearchModulus(const std::vector<std::uint64_t>& words,
                                     std::uint32_t longest) {
  std::uint64_t largest = 0;
  for (std::uint64_t w : words) largest = std::max(largest, w);
  if (largest >= (std::uint64_t{1} << 62)) return std::nullopt;
  const std::uint32_t most = LongestTried(words.size(), WidthOf(words), longest);
  for (std::size_t r = 2; r <= most; ++r) {
    for (std::size_t s = 1; s < r; ++s) {
      for (Op op : {Op::Add, Op::Sub, Op::Rsub}) {
        // The last word rules out nearly every candidate at once.
        std::int64_t d = Wrapped(op, words, words.size() - 1, s, r);
        if (d != 0 && (d < 0 || static_cast<std::uint64_t>(d) <= largest)) continue;
        if (std::optional<Modular> m = ModularCandidate(op, s, r, words, largest)) return m;
      }
    }
  }
  return std::nullopt;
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
