// The words a check of a recurrence keeps between blocks: each word
// follows from the R words before it, so a block's first R words reach
// back into the block before. The window holds that block's last R words;
// the seam joins them to the block's first R, and the block's later words
// are checked where they lie. Every check of a rule, of the family or
// modulo any number, goes through this one piece.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace Rules {

// Where words break a rule: the word, counted from 0 among all the
// words checked, and what the rule gives there (for a loose rule, its
// value before the one off).
struct Break {
  std::uint64_t at;
  std::uint64_t expected;
};

template <typename Word>
class Window {
 public:
  // Of R words, none yet: the first R words seen are then the window the
  // rule starts from.
  explicit Window(std::size_t r) : r_(r) {
    window_.reserve(r);
    seam_.reserve(2 * r);
  }
  // Of R words given, which come before the words checked: the words'
  // first is then held to the rule at once, and counted as the 0th.
  explicit Window(std::span<const Word> given) : Window(given.size()) {
    window_.assign(given.begin(), given.end());
    seen_ = given_ = given.size();
  }

  // The first of the words that breaks the rule, if any: checked(w, from,
  // to, expected) gives the first of w[from] to w[to - 1] that breaks it,
  // every one of them at least R words into w, and sets what the rule
  // gives there.
  template <typename Checked>
  std::optional<Break> Next(std::span<const Word> words, Checked&& checked) {
    const std::size_t n = words.size();
    const std::size_t head = std::min(n, r_);
    const std::uint64_t first = seen_ - window_.size();  // the number of seam_[0]
    seen_ += n;
    seam_.assign(window_.begin(), window_.end());
    seam_.insert(seam_.end(), words.begin(), words.begin() + static_cast<std::ptrdiff_t>(head));
    std::uint64_t expected = 0;
    std::optional<std::size_t> at =
        checked(seam_.data(), std::max(window_.size(), r_), seam_.size(), expected);
    if (at) return Break{first + *at - given_, expected};
    at = checked(words.data(), r_, std::max(n, r_), expected);
    if (at) return Break{seen_ - n + *at - given_, expected};
    if (n >= r_) {
      window_.assign(words.end() - static_cast<std::ptrdiff_t>(r_), words.end());
    } else {
      std::size_t keep = std::min(seam_.size(), r_);
      window_.assign(seam_.end() - static_cast<std::ptrdiff_t>(keep), seam_.end());
    }
    return std::nullopt;
  }

  // The words seen so far, the window given left out.
  std::uint64_t Words() const { return seen_ - given_; }
  // The last R words, once R have been seen: the oldest first.
  std::span<const Word> Last() const {
    assert(window_.size() == r_ && "a whole window");
    return window_;
  }

 private:
  std::size_t r_;
  std::vector<Word> window_, seam_;
  std::uint64_t seen_ = 0;  // with the window given
  std::uint64_t given_ = 0;
};

}  // namespace Rules
