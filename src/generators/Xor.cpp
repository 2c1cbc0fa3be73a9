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

// The value of the word at k: the xor of those at the lags before it.
template <typename Word>
Word ValueAt(const Word* w, std::size_t k, std::span<const std::size_t> lags) {
  Word v = 0;
  for (std::size_t lag : lags) v ^= w[k - lag];
  return v;
}

// The first k from k on before `to` at which the rule may break, in steps
// that the AVX2 kernel takes 64 bytes at a time, every word of each step
// held to the rule there; k where the path has no kernel.
template <typename Word>
std::size_t KernelFollowing(const Word* w, std::size_t k, std::size_t to,
                            std::span<const std::size_t> lags, Word mask) {
  if constexpr (Vector::kAvx2) {
    if (Vector::InUse() == Vector::Width::Avx2) {
      return Avx2::XorFollowing(w, k, to, lags.data(), lags.size(), mask);
    }
  }
  return k;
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

template <typename Word>
Check<Word>::Check(const Rule& r)
    : rule_(r), lags_(r.lags.begin(), r.lags.end()), window_(WindowOf(r)) {
  assert(r.bits <= 8 * sizeof(Word) && "words wide enough for the rule");
}

template <typename Word>
Check<Word>::Check(const Rule& r, std::span<const Word> window)
    : rule_(r), lags_(r.lags.begin(), r.lags.end()), window_(window) {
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
std::optional<std::size_t> Check<Word>::Checked(const Word* w, std::size_t from, std::size_t to,
                                                std::uint64_t& expected) const {
  if (from >= to) return std::nullopt;  // a block within the first window
  const std::span<const std::size_t> lags(lags_);
  const auto mask = static_cast<Word>(rule_.mask);
  std::size_t k = KernelFollowing(w, from, to, lags, mask);
  Vector::Count(Vector::Kernel::RuleCheck, Vector::InUse(), k - from);
  const std::size_t start = k;
  for (; k < to; ++k) {
    const Word v = ValueAt(w, k, lags);
    if (((v ^ w[k]) & mask) != 0) break;
  }
  Vector::Count(Vector::Kernel::RuleCheck, Vector::Width::Scalar, k - start);
  if (k == to) return std::nullopt;
  expected = (ValueAt(w, k, lags) & mask) | (w[k] & ~mask);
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
