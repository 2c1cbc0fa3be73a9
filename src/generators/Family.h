// A rule of the lagged-Fibonacci family as a value: its operation, its lags,
// its width and its kind, and the one switch over the operations that
// every kernel of the family is chosen through. Its text, its checks and
// its kernels build on this alone (generators/Rule, RuleBlocks, the
// instruction sets' files).
#pragma once

#include <cstdint>
#include <type_traits>

#include "generators/Jump.h"
#include "numeric/Bits.h"

namespace Rules {

enum class Op : std::uint8_t { Add, Sub, Rsub, Xor };
enum class Kind : std::uint8_t { Exact, Carry, Loose };

// Calls f with the operation as a constant of its type, so that a kernel
// written for one operation at compile time serves all four: the one
// switch over the operations that every kernel is chosen through.
template <typename F>
decltype(auto) WithOp(Op op, F&& f) {
  switch (op) {
    case Op::Add:
      return f(std::integral_constant<Op, Op::Add>{});
    case Op::Sub:
      return f(std::integral_constant<Op, Op::Sub>{});
    case Op::Rsub:
      return f(std::integral_constant<Op, Op::Rsub>{});
    case Op::Xor:
      break;
  }
  return f(std::integral_constant<Op, Op::Xor>{});
}

struct Rule {
  Op op;
  std::uint32_t shortLag, longLag;  // S < R
  std::uint32_t bits;               // 1 to 64
  Kind kind;
  friend bool operator==(const Rule&, const Rule&) = default;
};

// The generator under test's own rule, add,24,55,16, which its words
// follow and which the checks take with its lags as constants.
inline constexpr Rule kGeneratorRule{Op::Add, Jump::kShortLag, Jump::kLength, 16, Kind::Exact};

// The largest word of the rule's width.
constexpr std::uint64_t MaskOf(const Rule& r) { return Bits::MaskOf(r.bits); }

}  // namespace Rules
