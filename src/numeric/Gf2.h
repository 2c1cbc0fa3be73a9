// Polynomials over GF(2), packed 64 coefficients to a word, the
// coefficient of x^i in bit i % 64 of word i / 64: the arithmetic that
// joins the recurrences of a stream's bits into one of its words. The
// least common multiple of the bits' minimal polynomials is a polynomial
// that every bit follows, and so every word, xor for xor.
#pragma once

#include <cstdint>
#include <vector>

namespace Gf2 {

using Polynomial = std::vector<std::uint64_t>;

// The degree, -1 for the zero polynomial.
std::int64_t DegreeOf(const Polynomial& p);

// a mod b, b not zero.
Polynomial Remainder(Polynomial a, const Polynomial& b);
// The greatest common divisor, gcd(0, 0) = 0.
Polynomial Gcd(Polynomial a, Polynomial b);
Polynomial Product(const Polynomial& a, const Polynomial& b);
// a div b, b not zero.
Polynomial Quotient(Polynomial a, const Polynomial& b);
// The least common multiple of two polynomials other than zero.
Polynomial Lcm(const Polynomial& a, const Polynomial& b);

// The polynomial of degree at most d with its coefficients in reverse
// order: x^d p(1/x).
Polynomial Reversed(const Polynomial& p, std::uint64_t d);

}  // namespace Gf2
