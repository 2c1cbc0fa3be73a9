// The family's rules held to whole blocks of words, each word's test
// written without a branch and with no word waiting on the one before, so
// that a compiler takes a block in vectors as wide as the function it is
// built into: the scalar path's, and the AVX2 and AVX-512 kernels' (which
// are these loops built for their instruction sets, but for AVX-512's of a
// carrying rule, which pass each register's carries on by one lane shift).
// A block passes where every word follows the rule and none is wider than
// it; the exact scalar loops of Rule.cpp then name the first word of a
// block that does not.
//
// A carrying rule's carry runs from word to word, but each word tells its
// own. Where x[k] follows the rule, its offset from the operation's value
// in the carry's direction, taken in the word's whole width, is the carry
// c that entered it, less 2^bits where it carries out: within the rule's
// width it is c, and its top bit is the carry out, for a width below the
// word's. So every word's offset within the width must be the top bit of
// the word before's; the carry into the block's first word is confirmed
// before it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "generators/Family.h"

namespace Rules::Blocks {

// Words a block: the differences of a block gathered before one test.
inline constexpr std::size_t kRun = 1024;

// The operation's value from a = x[k-S] and b = x[k-R], within the mask.
template <Op op, typename Word>
inline Word Value(Word a, Word b, Word mask) {
  switch (op) {
    case Op::Add:
      return static_cast<Word>(static_cast<Word>(a + b) & mask);
    case Op::Sub:
      return static_cast<Word>(static_cast<Word>(a - b) & mask);
    case Op::Rsub:
      return static_cast<Word>(static_cast<Word>(b - a) & mask);
    case Op::Xor:
      return static_cast<Word>(a ^ b);
  }
  return 0;
}

// Word x's offset from the operation's value at a and b in the carry's
// direction (one more for add, one less for sub and rsub), in the word's
// whole width; within the mask, the offset modulo 2^bits.
template <Op op, typename Word>
inline Word OffsetOf(Word x, Word a, Word b) {
  switch (op) {
    case Op::Add:
      return static_cast<Word>(x - a - b);
    case Op::Sub:
      return static_cast<Word>(a - b - x);
    default:
      return static_cast<Word>(b - a - x);
  }
}
template <Op op, typename Word>
inline Word OffsetOf(Word x, Word a, Word b, Word mask) {
  return static_cast<Word>(OffsetOf<op>(x, a, b) & mask);
}

// The carry out of a word that follows a carrying rule, from its offset in
// the word's whole width: the top bit.
template <typename Word>
inline Word CarryOut(Word offset) {
  return static_cast<Word>(offset >> (8 * sizeof(Word) - 1));
}

// The bits of x beyond the mask, none where x is no wider than the rule.
template <typename Word>
inline Word Beyond(Word x, Word mask) {
  return static_cast<Word>(x & static_cast<Word>(~mask));
}

// Bits set where word x breaks a rule that holds without a carry, at
// a = x[k-S] and b = x[k-R]: exactly (x is the value, which lies within
// the mask for every operation but xor, whose words do by the words
// before), or loosely (x is the value or one off, and within the mask).
template <Op op, bool kLoose, typename Word>
inline Word Off(Word x, Word a, Word b, Word mask) {
  if (!kLoose || op == Op::Xor) return static_cast<Word>(x ^ Value<op>(a, b, mask));
  return static_cast<Word>((OffsetOf<op>(x, a, b, mask) & static_cast<Word>(mask ^ 1)) |
                           Beyond(x, mask));
}

// Bits set where word k breaks a carrying rule, word k - 1 taken as
// following it: k's offset within the mask must be the carry out of
// k - 1, and k within the mask.
template <Op op, typename Word>
inline Word CarryOff(const Word* w, std::size_t k, std::size_t s, std::size_t r, Word mask) {
  const Word t = OffsetOf<op>(w[k], w[k - s], w[k - r], mask);
  const Word carried = CarryOut(OffsetOf<op>(w[k - 1], w[k - 1 - s], w[k - 1 - r]));
  return static_cast<Word>((t ^ carried) | Beyond(w[k], mask));
}

// The first k, from k on in steps of kRun, from which the next kRun words
// (or those left before to) do not all follow the rule of the kind, or
// to; every word from k on at least R words into w (R + 1 for a carrying
// rule, whose carry into word k is confirmed already).
template <Op op, Kind kind, typename Word>
inline std::size_t Following(const Word* w, std::size_t k, std::size_t to, std::size_t s,
                             std::size_t r, Word mask) {
  for (; k < to; k += kRun) {
    const std::size_t end = to - k < kRun ? to : k + kRun;
    Word off = 0;
    for (std::size_t i = k; i < end; ++i) {
      if constexpr (kind == Kind::Carry) {
        off |= CarryOff<op>(w, i, s, r, mask);
      } else {
        off |= Off<op, kind == Kind::Loose>(w[i], w[i - s], w[i - r], mask);
      }
    }
    if (off != 0) return k;
  }
  return to;
}

// Whether the blocks take a carrying rule of this width in words of this
// type: its sums must fit the word.
template <typename Word>
constexpr bool CarriesIn(const Rule& rule) {
  return rule.bits < 8 * sizeof(Word);
}

// Following for the rule's operation and kind; the generator's own rule
// with its lags as constants, which the compiler's loops take faster.
template <typename Word>
inline std::size_t FollowingOf(const Word* w, std::size_t k, std::size_t to, const Rule& rule) {
  if constexpr (sizeof(Word) == 2) {
    if (rule == kGeneratorRule) {
      return Following<Op::Add, Kind::Exact>(w, k, to, Jump::kShortLag, Jump::kLength,
                                             Word{0xFFFF});
    }
  }
  const auto mask = static_cast<Word>(MaskOf(rule));
  const std::size_t s = rule.shortLag, r = rule.longLag;
  return WithOp(rule.op, [&](auto o) {
    constexpr Op op = decltype(o)::value;
    switch (rule.kind) {
      case Kind::Exact:
        return Following<op, Kind::Exact>(w, k, to, s, r, mask);
      case Kind::Loose:
        return Following<op, Kind::Loose>(w, k, to, s, r, mask);
      case Kind::Carry:
        break;
    }
    if constexpr (op == Op::Xor) {
      return k;  // xor carries nothing
    } else {
      return Following<op, Kind::Carry>(w, k, to, s, r, mask);
    }
  });
}

}  // namespace Rules::Blocks
