// The search for a published congruential generator's words in another
// order: a shuffle such as Bays and Durham's (C++'s knuth_b, Numerical
// Recipes' ran1) keeps a table of the generator's words and gives one of
// them at random for each new one, so the words are all there but no
// word follows from those before. What stays is that the next of almost
// every word y, a y + c mod m, is also among the words a little before or
// after it, which for words that no such rule gives happens once in
// m / (twice the distance looked) tries. The generator is named, and no
// next word: that waits on the table, which the words do not tell.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "generators/Modular.h"

namespace Shuffled {

// The words looked at either side of a word for its next, and the words
// tried, of which at least half must have their next so near.
constexpr std::size_t kAround = 2048;
constexpr std::uint32_t kTried = 256;

struct Found {
  Modular::Rule rule;      // the generator's, whole state
  std::uint32_t followed;  // of kTried words, those whose next is near them
};

// The first published congruential generator of the whole state, of the
// words' width, whose words these are in another order.
std::optional<Found> Search(const std::vector<std::uint64_t>& words);

}  // namespace Shuffled
