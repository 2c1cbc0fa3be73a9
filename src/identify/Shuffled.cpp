#include "identify/Shuffled.h"

#include <algorithm>
#include <bit>

#include "identify/Published.h"

namespace Shuffled {
namespace {

// Of kTried words spread over the middle of the words, those whose next
// under the rule is within kAround of them.
std::uint32_t FollowedBy(const Modular::Rule& rule, const std::vector<std::uint64_t>& x) {
  const std::size_t n = x.size(), step = (n - 2 * kAround) / kTried;
  std::uint32_t followed = 0;
  for (std::uint32_t t = 0; t < kTried; ++t) {
    const std::size_t k = kAround + t * step;
    const std::uint64_t next = Modular::ValueAt(rule, x.data(), k + 1);  // of x[k]
    followed += std::find(x.begin() + static_cast<std::ptrdiff_t>(k - kAround),
                          x.begin() + static_cast<std::ptrdiff_t>(k + kAround),
                          next) != x.begin() + static_cast<std::ptrdiff_t>(k + kAround);
  }
  return followed;
}

}  // namespace

std::optional<Found> Search(const std::vector<std::uint64_t>& words) {
  if (words.size() < 2 * kAround + kTried) return std::nullopt;
  const std::uint64_t largest = *std::max_element(words.begin(), words.end());
  for (const Published::Generator& g : Published::All()) {
    std::optional<Modular::Rule> rule = Modular::Parse(g.rule);
    if (!rule || rule->form != Modular::Form::Congruential || rule->shift != 0 ||
        rule->largest < largest || std::bit_width(rule->largest) != std::bit_width(largest)) {
      continue;
    }
    const std::uint32_t followed = FollowedBy(*rule, words);
    if (2 * followed >= kTried) return Found{*rule, followed};
  }
  return std::nullopt;
}

}  // namespace Shuffled
