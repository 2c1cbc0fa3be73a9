/*
 * Searches the words for one lag rule, then measures each bit's linear complexity separately,
 * whether or not a rule was found.
 */
#include "identify/Identify.h"

#include <algorithm>
#include <cassert>

namespace Identify {

Identification Of(const std::vector<std::uint64_t>& words) {
  assert(words.size() >= kFewestWords && "words enough to decide");
  Identification id{};
  id.words = words.size();
  id.bits = RuleSearch::WidthOf(words);
  id.longestTried = RuleSearch::LongestTried(words.size(), id.bits);
  id.rule = RuleSearch::Search(words, id.bits);
  if (!id.rule) id.modular = RuleSearch::SearchModulus(words);
  // BitOf takes one bit from each word and asserts that there are enough.
  id.linearBits = std::min(words.size(), kLinearBits);
  for (std::uint32_t b = 0; b < id.bits; ++b) {
    Linear::Recurrence r = Linear::Shortest(Linear::BitOf(words, b, id.linearBits), id.linearBits);
    // With 40000 bits, orders up to 19980 count as linear; with 1000, up to 480.
    bool linear = r.order + kBelowHalf <= id.linearBits / 2;
    double chance = Linear::Log10ChanceOfOrder(r.order, id.linearBits);
    id.view.push_back(Bit{b, std::move(r), linear, chance});
  }
  return id;
}

}  // namespace Identify
