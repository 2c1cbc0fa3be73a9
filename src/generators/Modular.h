// The rules modulo any number m from 2 to 2^64, beside the family's
// modulo 2^bits (generators/Rule), in three forms:
//
//   lagged          x[k] = x[k-S] op x[k-R] mod m, op add, sub or rsub
//                   "sub,5,17,mod2^31-1"
//   congruential    x[k] = a * x[k-1] + c mod m
//                   "lcg,16807,0,mod2^31-1"
//                   or its state's top bits alone, the word x[k] >> s, of
//                   a modulus 2^K: "lcg,25214903917,11,mod2^48,shift17"
//   recursive       x[k] = a1 * x[k-1] + ... + aj * x[k-j] mod m, j <= 8
//                   "mrg,271828183,1833324378,mod2^31-1"
//   multiply-with-carry   t = a * x[k-r] + c, x[k] = t mod b, and the
//                   carry c = t div b goes to the next word; complementary:
//                   x[k] = b - 1 - (t mod b); a base b up to 2^32
//                   "mwc,698769069,1,base2^32", "cmwc,18782,4096,base2^32-1"
//                   or two of lag 1 in base 2^16, a word of 32 bits their
//                   digits, the first's the high half and the second's the
//                   low: "mwc,36969,1,base2^16+mwc,18000,1,base2^16"
//
// each word below m (2^(K - s) for the top bits). A modulus is written in decimal, or as 2^K or
// 2^K-D; the name writes a power of two and one less than it so, and any other modulus in decimal.
// The text holds no space, so that it is one word on a command line, and it is the same text that
// the identification prints. Long because each of the three forms has its reading, its naming and
// its check here, the check in 64 bits where the words allow it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "generators/Rule.h"
#include "generators/Window.h"
#include "numeric/Modulo.h"

namespace Modular {

enum class Form : std::uint8_t { Lagged, Congruential, Recursive, MultiplyWithCarry };

// The most coefficients of a recursive rule.
constexpr std::uint32_t kMostOrder = 8;

struct Rule {
  Form form;
  Rules::Op op;  // lagged: add, sub or rsub
  // Lagged: S < R; else 0 and the order (1: congruential; the lag r:
  // multiply-with-carry).
  std::uint32_t shortLag, longLag;
  std::array<std::uint64_t, kMostOrder> a;  // the multipliers, a[0] of x[k-1]
  std::uint64_t increment;                  // congruential
  std::uint64_t largest;                    // m - 1 (b - 1): the largest state
  // Congruential of a modulus 2^K: the word is the state >> shift, and
  // the first three words (longLag) tell the state, its 2^shift hidden
  // bits searched.
  std::uint32_t shift = 0;
  bool complementary = false;  // multiply-with-carry
  bool halves = false;         // two of base 2^16: a[0] the high half's, a[1] the low's
  friend bool operator==(const Rule&, const Rule&) = default;
};

// The words a truncated rule's state is told from.
constexpr std::uint32_t kTruncatedWindow = 3;

// The rule that the text names, as --rule takes it: its multipliers and
// increment below m, a lagged modulus no power of two (the family's rule
// names that one) and below 2^64.
std::optional<Rule> Parse(std::string_view text);
std::string NameOf(const Rule& r);
// "mod" (or another prefix, "base") and the modulus as the name writes it.
std::string ModulusText(std::uint64_t largest, std::string_view prefix = "mod");

// The rule's width, and its largest word: the state's, or of its top bits.
std::uint32_t BitsOf(const Rule& r);
std::uint64_t LargestWordOf(const Rule& r);

// Whether the words alone do not give the rule's next word: a state's
// hidden bits, or a carry, come from the words before, and a check tells
// them once its window is seen.
constexpr bool HasHiddenPart(const Rule& r) {
  return r.shift != 0 || r.form == Form::MultiplyWithCarry;
}

// The rule's value at word k of w from the longLag words before it, all
// below the modulus; of a rule with no hidden part.
std::uint64_t ValueAt(const Rule& r, const std::uint64_t* w, std::size_t k);

// The state of a truncated rule behind the last of three words w0, w1,
// w2: of the states of w0 whose next two words are w1 and w2, that of the
// lowest hidden bits; none where no state gives them.
std::optional<std::uint64_t> StateOf(const Rule& r, std::uint64_t w0, std::uint64_t w1,
                                     std::uint64_t w2);

// Words held to a rule from their start on, as Rules::Check holds them to
// the family's: the first longLag words are the window (or a window
// given), and every later word must be what the rule gives from the words
// before it. Word is 16, 32 or 64 bits, as wide as the rule at least.
template <typename Word>
class Check {
 public:
  explicit Check(const Rule& r);
  Check(const Rule& r, std::span<const Word> window);

  std::optional<Rules::Break> Next(std::span<const Word> words);
  std::uint64_t Words() const { return window_.Words(); }
  // The word the rule gives after those seen, once longLag have been seen.
  std::uint64_t Predicted() const;

 private:
  std::optional<std::size_t> Checked(const Word* w, std::size_t from, std::size_t to,
                                     std::uint64_t& expected);
  std::optional<std::size_t> TruncatedChecked(const Word* w, std::size_t from, std::size_t to,
                                              std::uint64_t& expected);
  std::optional<std::size_t> CarriedChecked(const Word* w, std::size_t from, std::size_t to,
                                            std::uint64_t& expected);
  std::optional<std::size_t> HalvesChecked(const Word* w, std::size_t from, std::size_t to,
                                           std::uint64_t& expected);
  std::size_t Chained(const Word* w, std::size_t k, std::size_t to);
  // A multiply-with-carry rule's digit of t.
  std::uint64_t DigitOf(std::uint64_t t) const;
  // The chains of states a truncated check steps side by side.
  static constexpr std::size_t kChains = 8;

  Rule rule_;
  // The hidden part at the last word seen, once the window has told it:
  // a truncated rule's state, a multiply-with-carry rule's carry (two
  // halves' carries: the high one's << 32 and the low one's).
  std::optional<std::uint64_t> state_;
  Rules::Window<Word> window_;
  // The modulus of a congruential rule above 2^32 and no power of two, to
  // test a * x + c - y by.
  Modulo::Divisor<Modulo::Wide> wide_;
};

extern template class Check<std::uint16_t>;
extern template class Check<std::uint32_t>;
extern template class Check<std::uint64_t>;

}  // namespace Modular
