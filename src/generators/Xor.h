// The rules linear over GF(2) at the level of the words: each word the xor
// of the words at the lags before it,
//
//   x[k] = x[k-L1] xor x[k-L2] xor ... xor x[k-Lj]     (L1 < ... < Lj)
//
// as every generator linear over GF(2) follows in every bit (the Mersenne
// Twister's words at the 134 lags of its polynomial of degree 19937,
// gfsr4's at four), in a width of 1 to 64 bits; or in the bits of a mask
// alone, where only they are linear (the low bits of a sum of two linear
// words). Two lags are the family's xor rule (generators/Rule).
// Long because the rule's text, its check and the reading of its lags in
// pairs, which halves a long rule's loads, live here together.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "generators/Window.h"

namespace Xor {

struct Rule {
  std::vector<std::uint32_t> lags;  // ascending, the last the window
  std::uint32_t bits;               // 1 to 64
  std::uint64_t mask;               // the bits held to the rule, within the width
  friend bool operator==(const Rule&, const Rule&) = default;
};

// The longest lag a rule may have: the words a check keeps, 8 MiB of
// 64-bit words.
constexpr std::uint32_t kLongestLag = 1u << 20;

// The rule that "xor,L1,...,Lj,BITS[,maskM]" names, as --rule takes it:
// 1 <= L1 < ... < Lj <= kLongestLag, BITS 1 to 64, M a mask of the width
// other than 0 (all of it by default).
std::optional<Rule> Parse(std::string_view text);
// The rule in that form, its mask left out where it is the whole width.
std::string NameOf(const Rule& r);

// The longest lag, the words the rule needs before the first it gives.
inline std::uint32_t WindowOf(const Rule& r) { return r.lags.back(); }
// The largest word of the rule's width.
std::uint64_t LargestWordOf(const Rule& r);

// The lags as a check reads them: the pairs of lags d apart, a and a + d,
// read as one word of y[j] = x[j] ^ x[j-d] at lag a, and the other lags
// one by one. The Mersenne Twister's 134 lags hold 57 pairs 3632 apart,
// so each word reads 77 words and two for y in place of 134.
struct Reading {
  std::size_t apart;  // d, or 0 where no pairs are worth a pass for y
  std::vector<std::size_t> pairs, singles;
};
Reading ReadingOf(const std::vector<std::uint32_t>& lags);

// Words held to a rule from their start on, as Rules::Check holds them:
// the first words are the window (or a window given), and each later word
// must be the xor of those at the lags before it in the mask's bits. The
// type of a word is the narrowest of 16, 32 or 64 bits that holds the
// rule's width.
template <typename Word>
class Check {
 public:
  explicit Check(const Rule& r);
  Check(const Rule& r, std::span<const Word> window);

  // The first of the words that breaks the rule, if any, and what the
  // rule gives there (in the mask's bits; the word's own in the others).
  std::optional<Rules::Break> Next(std::span<const Word> words);
  std::uint64_t Words() const { return window_.Words(); }
  // The word the rule gives after those seen, in the mask's bits, once the
  // window has been seen.
  std::uint64_t Predicted() const;

 private:
  std::optional<std::size_t> Checked(const Word* w, std::size_t from, std::size_t to,
                                     std::uint64_t& expected);
  // y[j] = w[j] ^ w[j - d] from the first j that a word from `from` on
  // reads, in y_ at j.
  const Word* Paired(const Word* w, std::size_t from, std::size_t to);

  Rule rule_;
  Reading reading_;
  std::vector<Word> y_;
  Rules::Window<Word> window_;
};

extern template class Check<std::uint16_t>;
extern template class Check<std::uint32_t>;
extern template class Check<std::uint64_t>;

}  // namespace Xor
