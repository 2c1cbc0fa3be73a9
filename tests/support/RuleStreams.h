// Streams of the lagged-Fibonacci family made from the rules' own
// definitions, for the tests of the checks that hold words to a rule.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "generators/Rule.h"

namespace RuleStreams {

// A stream that follows the rule, from its own definition: a random window
// and, for a carrying rule, a random carry into the first word after it;
// for a loose one, a random one off at each word.
inline std::vector<std::uint64_t> Following(const Rules::Rule& r, std::size_t n,
                                            std::uint32_t seed) {
  std::mt19937_64 random(seed);
  const std::uint64_t mask = r.bits == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << r.bits) - 1;
  std::vector<std::uint64_t> x(n);
  for (std::size_t k = 0; k < r.longLag; ++k) x[k] = random() & mask;
  unsigned c = random() & 1;
  for (std::size_t k = r.longLag; k < n; ++k) {
    std::uint64_t a = x[k - r.shortLag], b = x[k - r.longLag];
    if (r.op == Rules::Op::Rsub) std::swap(a, b);
    unsigned in = r.kind == Rules::Kind::Carry   ? c
                  : r.kind == Rules::Kind::Loose ? random() & 1
                                                 : 0;
    switch (r.op) {
      case Rules::Op::Add: {
        std::uint64_t low = (a & mask) + (b & mask);
        x[k] = (low + in) & mask;
        // The carry out of a + b + in in the rule's width.
        c = r.bits == 64 ? (low < a || low + in < low) : ((low + in) >> r.bits) & 1;
        break;
      }
      case Rules::Op::Sub:
      case Rules::Op::Rsub:
        x[k] = (a - b - in) & mask;
        c = a < b || (a == b && in == 1);
        break;
      case Rules::Op::Xor:
        x[k] = a ^ b;
        break;
    }
  }
  return x;
}

}  // namespace RuleStreams
