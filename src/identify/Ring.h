// The words an identification keeps, whatever the stream's length: its
// first ones, and then, as the rest goes by, its last ones, in a ring in
// the same storage.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace Identify {

class Ring {
 public:
  explicit Ring(std::vector<std::uint64_t>& kept) : words_(kept) {}

  // The word `back` words before word k of a block not yet in the ring:
  // in the block, or in the ring (1 back from the block's first is the
  // ring's newest).
  std::uint64_t Lagged(std::span<const std::uint64_t> block, std::size_t k,
                       std::size_t back) const {
    if (k >= back) return block[k - back];
    std::size_t from = back - k;  // at most the ring's size: a lag is shorter
    return words_[at_ >= from ? at_ - from : at_ + words_.size() - from];
  }

  // Takes the block in, in at most two copies, the oldest words giving way.
  void Add(std::span<const std::uint64_t> block) {
    for (std::size_t done = 0; done < block.size();) {
      std::size_t n = std::min(block.size() - done, words_.size() - at_);
      std::copy_n(block.begin() + static_cast<std::ptrdiff_t>(done), n,
                  words_.begin() + static_cast<std::ptrdiff_t>(at_));
      done += n;
      at_ = at_ + n == words_.size() ? 0 : at_ + n;
    }
  }

  // The words, oldest first, put in order where they lie.
  const std::vector<std::uint64_t>& InOrder() {
    std::rotate(words_.begin(), words_.begin() + static_cast<std::ptrdiff_t>(at_), words_.end());
    at_ = 0;
    return words_;
  }

 private:
  std::vector<std::uint64_t>& words_;
  std::size_t at_ = 0;  // the oldest word, and where the next goes
};

}  // namespace Identify
