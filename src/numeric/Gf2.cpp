/*
 * Does long division and shift-and-xor multiplication on polynomials, where adding and subtracting
 * are both xor. Both build on AddShifted, which can leave high zero words for its callers to trim.
 * The gcd repeats the remainder, and the least common multiple divides by that gcd before
 * multiplying.
 */
#include "numeric/Gf2.h"

#include <bit>
#include <cassert>

namespace Gf2 {
namespace {

bool Coefficient(const Polynomial& p, std::uint64_t i) {
  return i / 64 < p.size() && ((p[i / 64] >> (i % 64)) & 1) != 0;
}

// The polynomial trimmed of its high zero words.
void Trim(Polynomial& p) {
  while (!p.empty() && p.back() == 0) p.pop_back();
}

// a += x^shift b.
void AddShifted(Polynomial& a, const Polynomial& b, std::uint64_t shift) {
  const std::size_t words = static_cast<std::size_t>(shift / 64);
  const unsigned r = shift % 64;
  if (a.size() < b.size() + words + 1) a.resize(b.size() + words + 1, 0);
  for (std::size_t w = 0; w < b.size(); ++w) {
    a[w + words] ^= b[w] << r;
    // The bits pushed out of the word go into the next one; for r = 0 there are none, and a shift
    // by 64 would be undefined.
    if (r != 0) a[w + words + 1] ^= b[w] >> (64 - r);
  }
}

// a mod b, and the quotient added into q where one is given.
Polynomial Divide(Polynomial a, const Polynomial& b, Polynomial* q) {
  const std::int64_t db = DegreeOf(b);
  assert(db >= 0 && "a divisor other than zero");
  // Each pass cancels the leading term of a, so its degree falls: 101 by 11 (binary) takes shifts
  // 1 and 0, leaving remainder 0 and quotient 11.
  for (std::int64_t da = DegreeOf(a); da >= db; da = DegreeOf(a)) {
    const auto shift = static_cast<std::uint64_t>(da - db);
    AddShifted(a, b, shift);
    if (q) AddShifted(*q, Polynomial{1}, shift);
    Trim(a);
  }
  if (q) Trim(*q);
  return a;
}

}  // namespace

std::int64_t DegreeOf(const Polynomial& p) {
  for (std::size_t w = p.size(); w-- > 0;) {
    if (p[w] != 0) return static_cast<std::int64_t>(w * 64 + 63 - std::countl_zero(p[w]));
  }
  return -1;
}

Polynomial Remainder(Polynomial a, const Polynomial& b) { return Divide(std::move(a), b, nullptr); }

Polynomial Quotient(Polynomial a, const Polynomial& b) {
  Polynomial q;
  Divide(std::move(a), b, &q);
  return q;
}

Polynomial Gcd(Polynomial a, Polynomial b) {
  // The loop takes an empty vector for zero, so high zero words must go first.
  Trim(a);
  Trim(b);
  while (!b.empty()) {
    a = Remainder(std::move(a), b);
    a.swap(b);
  }
  return a;
}

Polynomial Product(const Polynomial& a, const Polynomial& b) {
  Polynomial p;
  for (std::int64_t i = DegreeOf(a); i >= 0; --i) {
    if (Coefficient(a, static_cast<std::uint64_t>(i))) {
      AddShifted(p, b, static_cast<std::uint64_t>(i));
    }
  }
  Trim(p);
  return p;
}

Polynomial Lcm(const Polynomial& a, const Polynomial& b) {
  return Product(Quotient(a, Gcd(a, b)), b);
}

Polynomial Reversed(const Polynomial& p, std::uint64_t d) {
  Polynomial r(d / 64 + 1, 0);
  for (std::uint64_t i = 0; i <= d; ++i) {
    // With d = 3, binary 11 becomes 1100.
    if (Coefficient(p, i)) r[(d - i) / 64] |= std::uint64_t{1} << ((d - i) % 64);
  }
  Trim(r);
  return r;
}

}  // namespace Gf2
