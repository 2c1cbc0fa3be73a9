// Rules of a state that the generator's output function hides: each word
// f(x[k]) of a state word x[k] that follows a rule, for an invertible f,
// so that the words unscrambled, f^-1(word), follow the rule itself. The
// output functions are the published ones:
//
//   splitmix64   z = (x ^ x >> 30) * 0xbf58476d1ce4e5b9,
//                z = (z ^ z >> 27) * 0x94d049bb133111eb, word z ^ z >> 31:
//                splitmix64's and Java's SplittableRandom's mix of a Weyl
//                sequence x[k] = x[k-1] + gamma mod 2^64
//   starstar     word rotl(x * 5, 7) * 9 mod 2^bits: xoshiro256**'s,
//                xoshiro128**'s and xoroshiro128**'s of a state word
//   star,M       word x * M mod 2^bits, M odd: the xorshift* family's
//
// written before the rule with a colon, "starstar:xor,...,64"; the state's
// rule is a congruential one (generators/Modular) or a linear one
// (generators/Xor).
// Long because each output function, its inverse, its text and the check
// that unscrambles the words live here together.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "generators/Modular.h"
#include "generators/Xor.h"

namespace Scrambled {

enum class Output : std::uint8_t { SplitMix64, StarStar, Star };

struct Function {
  Output output;
  std::uint64_t multiplier;  // Star's, odd; 0 for the others
  std::uint32_t bits;        // 32 or 64: the state word's and the word's
  friend bool operator==(const Function&, const Function&) = default;
};

// The word of state word x, and the state word of a word.
std::uint64_t Forward(const Function& f, std::uint64_t x);
std::uint64_t Inverse(const Function& f, std::uint64_t word);

using Inner = std::variant<Modular::Rule, Xor::Rule>;

struct Rule {
  Function out;
  Inner inner;
  friend bool operator==(const Rule&, const Rule&) = default;
};

// The rule "OUT:RULE" names, as --rule takes it: OUT one of the output
// functions above, RULE a congruential or linear rule of 32 or 64 bits
// (splitmix64: 64) whose words fill the width.
std::optional<Rule> Parse(std::string_view text);
std::string NameOf(const Rule& r);
std::string NameOf(const Function& f);
// The state's rule, as --rule writes it.
std::string NameOf(const Inner& inner);

std::uint32_t BitsOf(const Rule& r);
std::uint32_t WindowOf(const Rule& r);

// The published output functions of a width, for the search.
std::vector<Function> PublishedOf(std::uint32_t bits);

// Words held to the rule of their unscrambled state, as the state's own
// check holds it; what the rule gives, scrambled back.
template <typename Word>
class Check {
 public:
  explicit Check(const Rule& r);
  Check(const Rule& r, std::span<const Word> window);

  std::optional<Rules::Break> Next(std::span<const Word> words);
  std::uint64_t Words() const;
  std::uint64_t Predicted() const;

 private:
  using Inners = std::variant<Modular::Check<Word>, Xor::Check<Word>>;
  static Inners InnerOf(const Rule& r, std::span<const Word> window);
  std::span<const Word> Unscrambled(std::span<const Word> words);

  Function out_;
  std::vector<Word> state_;  // the words unscrambled
  Inners inner_;
};

extern template class Check<std::uint32_t>;
extern template class Check<std::uint64_t>;

}  // namespace Scrambled
