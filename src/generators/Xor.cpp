#include "generators/Xor.h"

#include <algorithm>
#include <cassert>
#include <charconv>

#include "generators/Avx2.h"
#include "numeric/Bits.h"
#include "text/Line.h"
#include "vector/Vector.h"

namespace Xor {
namespace {

// The differences a reading tries, of those the most pairs of lags have;
// and the fewest pairs that pay for the pass that makes y.
constexpr std::size_t kDifferencesTried = 8, kFewestPairs = 3, kNeighbours = 64;

std::optional<std::uint64_t> NumberOf(std::string_view s) {
  std::uint64_t x = 0;
  auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), x);
  if (s.empty() || error != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return x;
}

// The text's fields between commas.
std::vector<std::string_view> Fields(std::string_view text) {
  std::vector<std::string_view> fields;
  for (std::size_t comma; (comma = text.find(',')) != std::string_view::npos;) {
    fields.push_back(text.substr(0, comma));
    text.remove_prefix(comma + 1);
  }
  fields.push_back(text);
  return fields;
}

// The lags, ascending and each within the longest, from the fields given.
std::optional<std::vector<std::uint32_t>> LagsOf(std::span<const std::string_view> fields) {
  std::vector<std::uint32_t> lags;
  for (std::string_view f : fields) {
    std::optional<std::uint64_t> lag = NumberOf(f);
    if (!lag || *lag == 0 || *lag > kLongestLag) return std::nullopt;
    if (!lags.empty() && *lag <= lags.back()) return std::nullopt;
    lags.push_back(static_cast<std::uint32_t>(*lag));
  }
  return lags;
}

// The value of the word at k: the xor of those at the lags before it, the
// pairs' read as one word of y.
template <typename Word>
Word ValueAt(const Word* w, const Word* y, std::size_t k, const Reading& r) {
  Word v = 0;
  for (std::size_t lag : r.pairs) v ^= y[k - lag];
  for (std::size_t lag : r.singles) v ^= w[k - lag];
  return v;
}

// The first k from k on before `to` at which the rule may break, in steps
// that the AVX2 kernel takes 128 bytes at a time, every word of each step
// held to the rule there; k where the path has no kernel.
template <typename Word>
std::size_t KernelFollowing(const Word* w, const Word* y, std::size_t k, std::size_t to,
                            const Reading& r, Word mask) {
  if constexpr (Vector::kAvx2) {
    if (Vector::UpTo(Vector::Width::Avx2) == Vector::Width::Avx2) {
      return Avx2::XorFollowing(w, y, k, to, r.singles.data(), r.singles.size(), r.pairs.data(),
                                r.pairs.size(), mask);
    }
  }
  return k;
}

// The disjoint pairs of lags d apart, the lower of each, lowest first.
std::vector<std::size_t> PairsApart(const std::vector<std::uint32_t>& lags, std::size_t d) {
  std::vector<std::size_t> pairs;
  std::vector<bool> taken(lags.size(), false);
  for (std::size_t i = 0, j = 0; i < lags.size(); ++i) {
    if (taken[i]) continue;
    while (j < lags.size() && lags[j] < lags[i] + d) ++j;
    if (j < lags.size() && lags[j] == lags[i] + d && !taken[j]) {
      taken[i] = taken[j] = true;
      pairs.push_back(lags[i]);
    }
  }
  return pairs;
}

// The differences between lags that the most pairs have, most first,
// among each lag and the kNeighbours after it: a rule of thousands of lags
// has millions of differences, and the common ones are near.
std::vector<std::size_t> CommonDifferences(const std::vector<std::uint32_t>& lags) {
  std::vector<std::size_t> d;
  for (std::size_t i = 0; i < lags.size(); ++i) {
    for (std::size_t j = i + 1; j < lags.size() && j <= i + kNeighbours; ++j) {
      d.push_back(lags[j] - lags[i]);
    }
  }
  std::sort(d.begin(), d.end());
  std::vector<std::pair<std::size_t, std::size_t>> counted;  // (count, d)
  for (std::size_t i = 0, j; i < d.size(); i = j) {
    for (j = i; j < d.size() && d[j] == d[i]; ++j) {
    }
    counted.emplace_back(j - i, d[i]);
  }
  std::sort(counted.rbegin(), counted.rend());
  std::vector<std::size_t> most;
  for (std::size_t k = 0; k < counted.size() && k < kDifferencesTried; ++k) {
    most.push_back(counted[k].second);
  }
  return most;
}

}  // namespace

std::optional<Rule> Parse(std::string_view text) {
  std::vector<std::string_view> f = Fields(text);
  if (f.size() < 3 || f[0] != "xor") return std::nullopt;
  std::optional<std::uint64_t> mask;
  if (f.back().starts_with("mask")) {
    mask = NumberOf(f.back().substr(4));
    if (!mask || *mask == 0) return std::nullopt;
    f.pop_back();
  }
  if (f.size() < 3) return std::nullopt;
  std::optional<std::uint64_t> bits = NumberOf(f.back());
  std::optional<std::vector<std::uint32_t>> lags = LagsOf(std::span(f).subspan(1, f.size() - 2));
  if (!bits || *bits == 0 || *bits > 64 || !lags) return std::nullopt;
  const std::uint64_t width = Bits::MaskOf(static_cast<std::uint32_t>(*bits));
  if (mask && (*mask & ~width) != 0) return std::nullopt;
  return Rule{std::move(*lags), static_cast<std::uint32_t>(*bits), mask.value_or(width)};
}

std::string NameOf(const Rule& r) {
  std::string name = "xor";
  const auto field = [&name](std::string_view prefix, std::uint64_t x) {
    name.append(",").append(prefix).append(Line<24>().Number(x).View());
  };
  for (std::uint32_t lag : r.lags) field("", lag);
  field("", r.bits);
  if (r.mask != LargestWordOf(r)) field("mask", r.mask);
  return name;
}

std::uint64_t LargestWordOf(const Rule& r) { return Bits::MaskOf(r.bits); }

// The pairs found greedily, lowest first, for each of the commonest
// differences; a few lags have none worth the pass.
Reading ReadingOf(const std::vector<std::uint32_t>& lags) {
  Reading best{0, {}, {}};
  for (std::size_t d : CommonDifferences(lags)) {
    std::vector<std::size_t> pairs = PairsApart(lags, d);
    if (pairs.size() >= kFewestPairs && pairs.size() > best.pairs.size()) {
      best = Reading{d, std::move(pairs), {}};
    }
  }
  for (std::uint32_t lag : lags) {
    const bool low = std::binary_search(best.pairs.begin(), best.pairs.end(), lag);
    const bool high = lag > best.apart &&
                      std::binary_search(best.pairs.begin(), best.pairs.end(), lag - best.apart);
    if (best.apart == 0 || !(low || high)) best.singles.push_back(lag);
  }
  return best;
}

template <typename Word>
Check<Word>::Check(const Rule& r) : rule_(r), reading_(ReadingOf(r.lags)), window_(WindowOf(r)) {
  assert(r.bits <= 8 * sizeof(Word) && "words wide enough for the rule");
}

template <typename Word>
Check<Word>::Check(const Rule& r, std::span<const Word> window)
    : rule_(r), reading_(ReadingOf(r.lags)), window_(window) {
  assert(window.size() == WindowOf(r) && "a whole window");
}

template <typename Word>
std::optional<Rules::Break> Check<Word>::Next(std::span<const Word> words) {
  return window_.Next(
      words, [this](const Word* w, std::size_t from, std::size_t to, std::uint64_t& expected) {
        return Checked(w, from, to, expected);
      });
}

template <typename Word>
const Word* Check<Word>::Paired(const Word* w, std::size_t from, std::size_t to) {
  if (reading_.apart == 0) return w;  // no pair reads y
  const std::size_t d = reading_.apart, first = from - reading_.pairs.back();
  assert(first >= d && "y reads within the window");
  y_.resize(to);
  for (std::size_t j = first; j < to; ++j) y_[j] = w[j] ^ w[j - d];
  return y_.data();
}

template <typename Word>
std::optional<std::size_t> Check<Word>::Checked(const Word* w, std::size_t from, std::size_t to,
                                                std::uint64_t& expected) {
  if (from >= to) return std::nullopt;  // a block within the first window
  const Word* y = Paired(w, from, to);
  const auto mask = static_cast<Word>(rule_.mask);
  std::size_t k = KernelFollowing(w, y, from, to, reading_, mask);
  Vector::Count(Vector::Kernel::RuleCheck, Vector::UpTo(Vector::Width::Avx2), k - from);
  const std::size_t start = k;
  for (; k < to; ++k) {
    if (((ValueAt(w, y, k, reading_) ^ w[k]) & mask) != 0) break;
  }
  Vector::Count(Vector::Kernel::RuleCheck, Vector::Width::Scalar, k - start);
  if (k == to) return std::nullopt;
  expected = (ValueAt(w, y, k, reading_) & mask) | (w[k] & ~mask);
  return k;
}

template <typename Word>
std::uint64_t Check<Word>::Predicted() const {
  std::span<const Word> last = window_.Last();
  Word v = 0;
  for (std::uint32_t lag : rule_.lags) v ^= last[last.size() - lag];
  return v & rule_.mask;
}

template class Check<std::uint16_t>;
template class Check<std::uint32_t>;
template class Check<std::uint64_t>;

}  // namespace Xor
