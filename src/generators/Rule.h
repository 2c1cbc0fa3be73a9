// The rules of the lagged-Fibonacci family: each word follows from the
// words S and R before it (lags S < R), modulo 2^bits for a width of 1 to
// 64 bits, by one of four operations,
//
//   add   x[k] = x[k-S] + x[k-R]      sub   x[k] = x[k-S] - x[k-R]
//   rsub  x[k] = x[k-R] - x[k-S]      xor   x[k] = x[k-S] xor x[k-R]
//
// exactly; with the carry of the addition, or the borrow of the
// subtraction, of the step before entering the next (the C++ library's
// subtract_with_carry_engine: x[k] = x[k-S] - x[k-R] - c); or loosely, each
// word the rule's value or one off in the carry's direction (one more for
// add, one less for sub and rsub), as generators that drop low bits or
// hide their carry give. The generator under test is add,24,55,16.
// Long because every operation, kind and width has its exact scalar
// kernel in Rule.cpp, beside the reading and the naming of the rules.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

#include "generators/Family.h"
#include "generators/Window.h"
#include "numeric/Bits.h"
#include "text/Line.h"

namespace Rules {

// The longest lag a rule may have: the words a check keeps.
constexpr std::uint32_t kLongestLag = 65535;

// The rule that "OP,S,R,BITS[,KIND]" names, as --rule takes it: OP add,
// sub, rsub or xor; 1 <= S < R <= kLongestLag; BITS 1 to 64; KIND exact
// (the default), carry or loose, neither of these for xor.
std::optional<Rule> Parse(std::string_view text);
// The rule in that form, its kind left out where it is exact.
Line<48> NameOf(const Rule& r);

// Whether some stream breaks the rule: a loose rule of one bit holds for
// every stream, as each bit is the value or one off.
constexpr bool CanFail(const Rule& r) { return !(r.kind == Kind::Loose && r.bits == 1); }

// How far word x stands from the operation's value at a = x[k-S] and
// b = x[k-R], in the carry's direction: 0 where it is the value, 1 where it
// is one off (the carry it holds with, or a loose rule's one off), more
// where the rule breaks (xor: 0 or 2).
std::uint64_t OffsetOf(Op op, std::uint64_t a, std::uint64_t b, std::uint64_t x,
                       std::uint64_t mask);

// Words held to a rule from their start on: the first R words are the
// window the rule starts from (or a window given), and every later word
// must follow from it,
// the carry of a carrying rule tracked from the first word after the
// window, which tells which carry enters it. Words come in blocks of any
// size; the type of a word is the narrowest of 16, 32 or 64 bits that
// holds the rule's width, and a word wider than the rule breaks it (one of
// the window too, where the rule gives nothing: "expected" is 0), so that
// the one pass over the words holds them to both.
template <typename Word>
class Check {
 public:
  explicit Check(const Rule& r);
  // From a window of R words that come before the words checked: the
  // words' first is then held to the rule at once, and counted as the 0th.
  Check(const Rule& r, std::span<const Word> window);

  // The first of the words that breaks the rule, if any; the words that
  // follow the next ones are held to it from where these leave off.
  std::optional<Break> Next(std::span<const Word> words);

  // The words seen so far, the window given left out.
  std::uint64_t Words() const { return window_.Words(); }
  // The word the rule gives after those seen (for a loose rule, its value
  // before the one off), once R words have been seen.
  std::uint64_t Predicted() const;

 private:
  // The first of words w[from] to w[to - 1] that breaks the rule, from w
  // on, every one of them at least R words into w.
  std::optional<std::size_t> Checked(const Word* w, std::size_t from, std::size_t to,
                                     std::uint64_t& expected);

  Rule rule_;
  Window<Word> window_;
  // The carry into the next word, once the first word after the window
  // has told it.
  std::optional<unsigned> carry_;
};

extern template class Check<std::uint16_t>;
extern template class Check<std::uint32_t>;
extern template class Check<std::uint64_t>;

}  // namespace Rules
