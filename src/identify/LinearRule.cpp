#include "identify/LinearRule.h"

#include <bit>
#include <cassert>
#include <span>

#include "numeric/Gf2.h"

namespace LinearRule {
namespace {

// A bit's minimal polynomial: its connection polynomial's coefficients in
// reverse order, x^L c(1/x) for the order L.
Gf2::Polynomial MinimalOf(const Linear::Recurrence& r) {
  return Gf2::Reversed(r.polynomial, r.order);
}

// The lags of the polynomial's terms below its degree: x[k] is the xor of
// x[k - (d - i)] over the terms x^i.
std::vector<std::uint32_t> LagsOf(const Gf2::Polynomial& p, std::uint64_t d) {
  std::vector<std::uint32_t> lags;
  for (std::uint64_t i = d; i-- > 0;) {
    if ((p[i / 64] >> (i % 64)) & 1) lags.push_back(static_cast<std::uint32_t>(d - i));
  }
  return lags;
}

// Fewer words than this past the window hold nothing worth a finding, nor
// fewer bits than kFewestBits.
constexpr std::uint64_t kFewestWords = 64, kFewestBits = 128;

}  // namespace

std::optional<Xor::Rule> Of(const std::vector<Linear::Recurrence>& each, std::uint64_t mask,
                            std::uint32_t bits, std::uint64_t& degree) {
  Gf2::Polynomial p{1};
  for (std::uint32_t b = 0; b < bits; ++b) {
    if ((mask >> b) & 1) p = Gf2::Lcm(p, MinimalOf(each[b]));
  }
  const std::int64_t d = Gf2::DegreeOf(p);
  if (d <= 0 || static_cast<std::uint64_t>(d) > Xor::kLongestLag) return std::nullopt;
  degree = static_cast<std::uint64_t>(d);
  std::vector<std::uint32_t> lags = LagsOf(p, degree);
  if (lags.empty()) return std::nullopt;  // x^d alone: zeros after the first d
  return Xor::Rule{std::move(lags), bits, mask};
}

std::uint64_t LinearBitsOf(const std::vector<Linear::Recurrence>& each, std::size_t n) {
  std::uint64_t mask = 0;
  for (std::size_t b = 0; b < each.size(); ++b) {
    if (Linear::IsLinear(each[b].order, n)) mask |= std::uint64_t{1} << b;
  }
  return mask;
}

std::optional<Found> Search(const std::vector<std::uint64_t>& words,
                            const std::vector<Linear::Recurrence>& each, std::uint64_t linear,
                            std::uint32_t bits) {
  if (linear == 0) return std::nullopt;
  std::uint64_t degree = 0;
  std::optional<Xor::Rule> rule = Of(each, linear, bits, degree);
  if (!rule) return std::nullopt;
  const std::uint64_t window = Xor::WindowOf(*rule);
  if (words.size() < window + kFewestWords ||
      (words.size() - window) * static_cast<std::uint64_t>(std::popcount(linear)) < kFewestBits) {
    return std::nullopt;
  }
  Xor::Check<std::uint64_t> check(*rule);
  if (check.Next(words)) return std::nullopt;
  return Found{std::move(*rule), degree, window, check.Predicted()};
}

}  // namespace LinearRule
