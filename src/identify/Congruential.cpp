#include "identify/Congruential.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <span>

#include "generators/Modular.h"
#include "identify/Published.h"
#include "numeric/Modulo.h"
#include "numeric/Natural.h"

namespace Congruential {
namespace {

using Modulo::Wide;
using RuleSearch::ModularFound;

// The squares' determinants of each search, the modulus their divisor.
constexpr std::size_t kSquares = 12;
constexpr std::size_t kLargestSquare = Modular::kMostOrder + 1;

// The divisor that the determinants of the squares of n rows of the
// sequence share, each square a window (row i, column l: seq[k + i + l]),
// where it is a modulus above the largest word and at most 2^64.
std::optional<Wide> SharedModulus(std::span<const Signed> seq, std::size_t n,
                                  std::uint64_t largest) {
  assert(seq.size() >= kSquares + 2 * n - 2 && "entries for every square");
  Natural shared;
  std::array<Signed, kLargestSquare * kLargestSquare> square{};
  for (std::size_t k = 0; k < kSquares; ++k) {
    for (std::size_t i = 0; i < n * n; ++i) square[i] = seq[k + i / n + i % n];
    shared = Gcd(shared, DeterminantSize(std::span(square.data(), n * n), n));
    std::optional<Wide> m = shared.Narrow();
    if (!shared.IsZero() && m && *m <= largest) return std::nullopt;  // random words' end
  }
  std::optional<Wide> m = shared.Narrow();
  if (shared.IsZero() || !m || *m > Modulo::Of(~std::uint64_t{0})) return std::nullopt;
  return m;
}

// The rule's first word back from the end of those that follow it to the
// end, and the finding where they are enough past the `used` words it was
// found from.
std::optional<ModularFound> Held(const Modular::Rule& rule, const std::vector<std::uint64_t>& x,
                                 std::size_t used) {
  const std::size_t n = x.size();
  std::size_t from = n;
  while (from > rule.longLag && x[from - 1] == Modular::ValueAt(rule, x.data(), from - 1)) --from;
  const std::uint64_t beyond = n - from < used ? 0 : n - from - used;
  if (beyond < RuleSearch::kFewestHeld || beyond * Modular::BitsOf(rule) < RuleSearch::kEvidence) {
    return std::nullopt;
  }
  return ModularFound{rule, from, Modular::ValueAt(rule, x.data(), n)};
}

// The most multipliers tried where the differences share a divisor g
// with the modulus: a * t[k] = t[k+1] tells a modulo m / g alone (a
// multiplicative generator modulo 2^32 has odd words, and so only even
// differences).
constexpr std::uint64_t kMostShared = 64;

// The words the congruential search is made from, at the end.
constexpr std::size_t kCongruentialWords = kSquares + 3;

// x[k] = a * x[k-1] + c modulo m, of the last words from `end` on: a from
// the two differences whose first shares the least with the modulus, then
// c; each multiplier that those differences allow tried.
std::optional<ModularFound> CongruentialModulo(Wide m, const std::uint64_t* end,
                                               const std::vector<std::uint64_t>& x) {
  constexpr std::size_t used = kCongruentialWords;
  auto difference = [&](std::size_t k) {
    return Modulo::Reduced(Wide{end[k + 1]} + m - end[k] % m, m);
  };
  std::size_t best = 0;
  Wide shared = m;
  for (std::size_t k = 0; k + 2 < used; ++k) {
    const Wide g = Modulo::Gcd(difference(k), m);
    if (g < shared && difference(k + 1) % g == 0) best = k, shared = g;
  }
  if (shared > kMostShared) return std::nullopt;
  const Wide part = m / shared;
  const std::uint64_t inverse =
      *Modulo::Inverse(static_cast<std::uint64_t>(difference(best) / shared % part), part);
  const std::uint64_t a0 =
      Modulo::MulAdd(static_cast<std::uint64_t>(difference(best + 1) / shared), inverse, 0, part);
  // Where several hold, the words lie in one class modulo the divisor, and
  // the rule without an increment, as such generators are published, is
  // named: those are tried first.
  for (bool withIncrement : {false, true}) {
    for (Wide a = a0; a < m; a += part) {
      const std::uint64_t ax = Modulo::MulAdd(static_cast<std::uint64_t>(a), end[best], 0, m);
      const std::uint64_t c = Modulo::Reduced(Wide{end[best + 1]} + m - ax, m);
      if ((c != 0) != withIncrement) continue;
      const Modular::Rule rule{Modular::Form::Congruential,
                               Rules::Op::Add,
                               0,
                               1,
                               {static_cast<std::uint64_t>(a)},
                               c,
                               static_cast<std::uint64_t>(m - 1)};
      if (std::optional<ModularFound> f = Held(rule, x, used)) return f;
    }
  }
  return std::nullopt;
}

// x[k] = a * x[k-1] + c: the modulus from the differences' squares of 2
// rows, or a small part of that divisor (differences that share a power
// of two share it in each determinant too, twice), the largest first.
std::optional<ModularFound> CongruentialOf(const std::vector<std::uint64_t>& x,
                                           std::uint64_t largest) {
  if (x.size() < kCongruentialWords + 1) return std::nullopt;
  const std::uint64_t* end = x.data() + x.size() - kCongruentialWords;
  std::array<Signed, kSquares + 2> t{};
  for (std::size_t k = 0; k < t.size(); ++k) t[k] = Signed::Difference(end[k + 1], end[k]);
  std::optional<Wide> shared = SharedModulus(t, 2, largest);
  if (!shared) return std::nullopt;
  for (std::uint64_t d = 1; d <= kMostShared && *shared / d > largest; ++d) {
    if (*shared % d != 0) continue;
    if (std::optional<ModularFound> f = CongruentialModulo(*shared / d, end, x)) return f;
  }
  return std::nullopt;
}

// The multipliers of a recursive rule of order j modulo the prime p from
// the j equations x[s + j + r] = a1 x[s + j + r - 1] + ... + aj x[s + r],
// r = 0 to j - 1, by Gaussian elimination; none where they are dependent.
std::optional<std::array<std::uint64_t, Modular::kMostOrder>> MultipliersOf(const std::uint64_t* x,
                                                                            std::size_t j, Wide p) {
  std::array<std::uint64_t, kLargestSquare * kLargestSquare> a{};  // j rows of j + 1
  const std::size_t w = j + 1;
  for (std::size_t r = 0; r < j; ++r) {
    for (std::size_t i = 0; i < j; ++i) a[r * w + i] = Modulo::Reduced(x[j + r - 1 - i], p);
    a[r * w + j] = Modulo::Reduced(x[j + r], p);
  }
  for (std::size_t c = 0; c < j; ++c) {
    std::size_t q = c;
    while (q < j && a[q * w + c] == 0) ++q;
    if (q == j) return std::nullopt;
    for (std::size_t l = 0; l < w; ++l) std::swap(a[q * w + l], a[c * w + l]);
    const std::uint64_t inverse = *Modulo::Inverse(a[c * w + c], p);
    for (std::size_t l = 0; l < w; ++l) a[c * w + l] = Modulo::MulAdd(a[c * w + l], inverse, 0, p);
    for (std::size_t r = 0; r < j; ++r) {
      if (r == c || a[r * w + c] == 0) continue;
      const std::uint64_t f = static_cast<std::uint64_t>(p - a[r * w + c]);
      for (std::size_t l = 0; l < w; ++l) {
        a[r * w + l] = Modulo::MulAdd(f, a[c * w + l], a[r * w + l], p);
      }
    }
  }
  std::array<std::uint64_t, Modular::kMostOrder> multipliers{};
  for (std::size_t i = 0; i < j; ++i) multipliers[i] = a[i * w + j];
  return multipliers;
}

// x[k] = a1 x[k-1] + ... + aj x[k-j] mod p: p from the words' squares of
// j + 1 rows, a prime; the multipliers from 2j words.
std::optional<ModularFound> RecursiveOf(const std::vector<std::uint64_t>& x, std::size_t j,
                                        std::uint64_t largest) {
  const std::size_t used = kSquares + 2 * j;
  if (x.size() < used + 1) return std::nullopt;
  const std::uint64_t* end = x.data() + x.size() - used;
  std::array<Signed, kSquares + 2 * Modular::kMostOrder> seq{};
  for (std::size_t k = 0; k < used; ++k) seq[k] = Signed{false, end[k]};
  std::optional<Wide> p = SharedModulus(std::span(seq.data(), used), j + 1, largest);
  if (!p || *p > Modulo::Of(~std::uint64_t{0} >> 1) ||
      !Modulo::IsPrime(static_cast<std::uint64_t>(*p))) {
    return std::nullopt;
  }
  for (std::size_t s = 0; s + 2 * j <= used; ++s) {
    if (auto a = MultipliersOf(end + s, j, *p)) {
      Modular::Rule rule{Modular::Form::Recursive,
                         Rules::Op::Add,
                         0,
                         static_cast<std::uint32_t>(j),
                         *a,
                         0,
                         static_cast<std::uint64_t>(*p - 1)};
      return Held(rule, x, used);
    }
  }
  return std::nullopt;
}

// A truncated rule from the state behind the last word: back from it,
// each state before is a^-1 (x - c), and its top bits the word before.
std::optional<ModularFound> TruncatedHeld(const Modular::Rule& rule, std::uint64_t state,
                                          const std::vector<std::uint64_t>& x) {
  const std::uint64_t mask = rule.largest, c = rule.increment;
  const std::uint64_t inverse = *Modulo::Inverse(rule.a[0], Modulo::Of(mask));
  std::size_t first = x.size() - 1;  // the first word of the orbit, back from the end
  for (std::uint64_t s = state; first > 0;) {
    s = (inverse * (s - c)) & mask;
    if (s >> rule.shift != x[first - 1]) break;
    --first;
  }
  const std::uint64_t beyond = x.size() - first - Modular::kTruncatedWindow;
  if (beyond < RuleSearch::kFewestHeld || beyond * Modular::BitsOf(rule) < RuleSearch::kEvidence) {
    return std::nullopt;
  }
  const std::uint64_t next = ((rule.a[0] * state + c) & mask) >> rule.shift;
  return ModularFound{rule, first + Modular::kTruncatedWindow, next};
}

// The published generators that show the top bits of their state alone,
// of the words' width: the state behind the last three words searched
// over its hidden bits, and held back from there.
std::optional<ModularFound> TruncatedOf(const std::vector<std::uint64_t>& x,
                                        std::uint64_t largest) {
  const std::size_t n = x.size();
  for (const Published::Generator& g : Published::All()) {
    std::optional<Modular::Rule> rule = Modular::Parse(g.rule);
    if (!rule || rule->shift == 0 || Modular::LargestWordOf(*rule) < largest ||
        Modular::BitsOf(*rule) != static_cast<std::uint32_t>(std::bit_width(largest))) {
      continue;
    }
    std::optional<std::uint64_t> state = Modular::StateOf(*rule, x[n - 3], x[n - 2], x[n - 1]);
    if (!state) continue;
    if (std::optional<ModularFound> f = TruncatedHeld(*rule, *state, x)) return f;
  }
  return std::nullopt;
}

}  // namespace

std::optional<ModularFound> Search(const std::vector<std::uint64_t>& words) {
  const std::uint64_t largest = *std::max_element(words.begin(), words.end());
  if (std::optional<ModularFound> f = CongruentialOf(words, largest)) return f;
  for (std::size_t j = 2; j <= Modular::kMostOrder; ++j) {
    if (std::optional<ModularFound> f = RecursiveOf(words, j, largest)) return f;
  }
  return TruncatedOf(words, largest);
}

}  // namespace Congruential
