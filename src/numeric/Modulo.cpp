#include "numeric/Modulo.h"

namespace Modulo {

Wide Gcd(Wide a, Wide b) {
  while (b != 0) {
    Wide r = a % b;
    a = b;
    b = r;
  }
  return a;
}

// The extended Euclidean algorithm, its coefficients of a carried modulo
// m so that they never leave 0 to m - 1.
std::optional<std::uint64_t> Inverse(std::uint64_t a, Wide m) {
  Wide r0 = m, r1 = a % m, s0 = 0, s1 = 1;
  while (r1 != 0) {
    Wide q = r0 / r1;
    Wide r2 = r0 - q * r1;
    Wide s2 = (s0 + m - q * s1 % m) % m;  // s0 - q * s1, modulo m
    r0 = r1, r1 = r2, s0 = s1, s1 = s2;
  }
  if (r0 != 1) return std::nullopt;
  return static_cast<std::uint64_t>(s0);
}

namespace {

Wide PowerMod(Wide b, std::uint64_t e, Wide m) {
  Wide r = 1 % m;
  for (b %= m; e != 0; e >>= 1, b = b * b % m) {
    if (e & 1) r = r * b % m;
  }
  return r;
}

// Whether a is a witness that odd n = d * 2^s + 1 is composite.
bool Witness(std::uint64_t a, std::uint64_t n, std::uint64_t d, unsigned s) {
  Wide x = PowerMod(a, d, n);
  if (x == 1 || x == n - 1) return false;
  for (unsigned i = 1; i < s; ++i) {
    x = x * x % n;
    if (x == n - 1) return false;
  }
  return true;
}

}  // namespace

bool IsPrime(std::uint64_t m) {
  constexpr std::uint64_t kBases[] = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37};
  if (m < 2) return false;
  for (std::uint64_t p : kBases) {
    if (m % p == 0) return m == p;
  }
  std::uint64_t d = m - 1;
  unsigned s = 0;
  for (; d % 2 == 0; d /= 2) ++s;
  for (std::uint64_t a : kBases) {
    if (Witness(a, m, d, s)) return false;
  }
  return true;
}

}  // namespace Modulo
