#include "numeric/Natural.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <utility>

Natural::Natural(std::uint32_t v) {
  if (v != 0) limbs_.push_back(v);
}

namespace {

// The rows of the largest square.
constexpr std::size_t kLargestSquare = 9;

// A deterministic Miller-Rabin test for numbers below 2^32 (the bases 2,
// 7 and 61 suffice there), for the table of primes below.
constexpr std::uint64_t PowerMod(std::uint64_t b, std::uint64_t e, std::uint64_t q) {
  std::uint64_t r = 1;
  for (b %= q; e != 0; e >>= 1, b = b * b % q) {
    if (e & 1) r = r * b % q;
  }
  return r;
}
constexpr bool IsPrime32(std::uint32_t n) {
  std::uint32_t d = n - 1, s = 0;
  for (; d % 2 == 0; d /= 2) ++s;
  for (std::uint64_t a : {2u, 7u, 61u}) {
    std::uint64_t x = PowerMod(a, d, n);
    bool composite = x != 1 && x != n - 1;
    for (std::uint32_t i = 1; composite && i < s; ++i) {
      x = x * x % n;
      composite = x != n - 1;
    }
    if (composite) return false;
  }
  return true;
}

// The primes below 2^31 that a determinant is made from its residues
// modulo: their product passes twice the largest determinant, of a square
// of 9 rows of numbers below 2^64 in size (Hadamard's bound: the product
// of the rows' lengths, under 2^(9 * 65.6) = 2^591), at 20 * 31 bits.
constexpr std::size_t kPrimeCount = 20;
constexpr std::array<std::uint32_t, kPrimeCount> PrimesBelow2To31() {
  std::array<std::uint32_t, kPrimeCount> primes{};
  std::uint32_t n = 0x7FFFFFFF;
  for (std::size_t found = 0; found < kPrimeCount; n -= 2) {
    if (IsPrime32(n)) primes[found++] = n;
  }
  return primes;
}
constexpr std::array<std::uint32_t, kPrimeCount> kPrimes = PrimesBelow2To31();
static_assert(kPrimes[0] == 2147483647, "2^31 - 1 is the first");

// The determinant of the square of n rows, modulo the prime q, by
// Gaussian elimination.
std::uint64_t DeterminantModulo(std::span<const Signed> square, std::size_t n, std::uint64_t q) {
  std::array<std::uint64_t, kLargestSquare * kLargestSquare> a{};
  for (std::size_t i = 0; i < n * n; ++i) {
    std::uint64_t r = square[i].size % q;
    a[i] = square[i].negative && r != 0 ? q - r : r;
  }
  std::uint64_t det = 1;
  for (std::size_t c = 0; c < n; ++c) {
    std::size_t p = c;
    while (p < n && a[p * n + c] == 0) ++p;
    if (p == n) return 0;
    if (p != c) {
      for (std::size_t l = 0; l < n; ++l) std::swap(a[p * n + l], a[c * n + l]);
      det = q - det;
    }
    det = det * a[c * n + c] % q;
    const std::uint64_t inverse = PowerMod(a[c * n + c], q - 2, q);
    for (std::size_t r = c + 1; r < n; ++r) {
      const std::uint64_t f = a[r * n + c] * inverse % q;
      for (std::size_t l = c; l < n; ++l)
        a[r * n + l] = (a[r * n + l] + q - f * a[c * n + l] % q) % q;
    }
  }
  return det;
}

}  // namespace

// From its residues, the number below the primes' product, or that
// product less it where the determinant is negative.
Natural DeterminantSize(std::span<const Signed> square, std::size_t n) {
  assert(n <= kLargestSquare && square.size() == n * n && "a square of at most 9 rows");
  Natural product(1);
  for (std::uint32_t q : kPrimes) product.MulAdd(q, 0);
  std::array<std::uint32_t, kPrimeCount> residues{};
  for (std::size_t i = 0; i < kPrimeCount; ++i) {
    residues[i] = static_cast<std::uint32_t>(DeterminantModulo(square, n, kPrimes[i]));
  }
  Natural v = Natural::OfResidues(residues, kPrimes);
  Natural negated = product;
  negated -= v;
  return std::min(v, negated);
}

// Garner: the digits d[i] below q[i] with v = d[0] + q[0] (d[1] + q[1]
// (d[2] + ...)), each from the residue less the digits before it.
Natural Natural::OfResidues(std::span<const std::uint32_t> residues,
                            std::span<const std::uint32_t> primes) {
  assert(residues.size() == primes.size() && "a residue a prime");
  const std::size_t n = primes.size();
  std::vector<std::uint64_t> digits(n);
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t q = primes[i];
    std::uint64_t d = residues[i] % q;
    for (std::size_t j = 0; j < i; ++j) {
      const std::uint64_t inverse = PowerMod(primes[j], q - 2, q);  // q is prime
      d = (d + q - digits[j] % q) % q * inverse % q;
    }
    digits[i] = d;
  }
  Natural v;
  for (std::size_t i = n; i-- > 0;) {
    v.MulAdd(i + 1 < n ? primes[i] : 1, 0);
    v.MulAdd(1, static_cast<std::uint32_t>(digits[i]));
  }
  return v;
}

std::optional<Modulo::Wide> Natural::Narrow() const {
  if (limbs_.size() > 4) return std::nullopt;
  Modulo::Wide v = 0;
  for (std::size_t i = limbs_.size(); i-- > 0;) v = v << 32 | limbs_[i];
  return v;
}

void Natural::MulAdd(std::uint32_t m, std::uint32_t a) {
  std::uint64_t carry = a;
  for (std::uint32_t& limb : limbs_) {
    const std::uint64_t t = std::uint64_t{limb} * m + carry;
    limb = static_cast<std::uint32_t>(t);
    carry = t >> 32;
  }
  if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
  Trim();
}

Natural& Natural::operator-=(const Natural& b) {
  assert(*this >= b && "no number below 0");
  std::int64_t borrow = 0;
  for (std::size_t i = 0; i < limbs_.size(); ++i) {
    std::int64_t t = std::int64_t{limbs_[i]} - borrow - (i < b.limbs_.size() ? b.limbs_[i] : 0);
    borrow = t < 0;
    limbs_[i] = static_cast<std::uint32_t>(t + (borrow << 32));
  }
  Trim();
  return *this;
}

std::strong_ordering operator<=>(const Natural& a, const Natural& b) {
  if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() <=> b.limbs_.size();
  for (std::size_t i = a.limbs_.size(); i-- > 0;) {
    if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] <=> b.limbs_[i];
  }
  return std::strong_ordering::equal;
}

// The binary algorithm: the twos both share set apart, then the larger
// less the smaller, both odd, until one is 0.
Natural Gcd(Natural a, Natural b) {
  if (a.IsZero()) return b;
  if (b.IsZero()) return a;
  const unsigned shared = std::min(a.TrailingZeros(), b.TrailingZeros());
  a.ShiftRight(a.TrailingZeros());
  while (!b.IsZero()) {
    b.ShiftRight(b.TrailingZeros());
    if (a > b) std::swap(a, b);
    b -= a;
  }
  a.ShiftLeft(shared);
  return a;
}

unsigned Natural::TrailingZeros() const {
  assert(!IsZero() && "a number not 0");
  unsigned bits = 0;
  std::size_t i = 0;
  for (; limbs_[i] == 0; ++i) bits += 32;
  return bits + static_cast<unsigned>(std::countr_zero(limbs_[i]));
}

void Natural::ShiftRight(unsigned bits) {
  const std::size_t whole = bits / 32, part = bits % 32;
  limbs_.erase(limbs_.begin(),
               limbs_.begin() + static_cast<std::ptrdiff_t>(std::min(whole, limbs_.size())));
  if (part == 0) return;
  for (std::size_t i = 0; i < limbs_.size(); ++i) {
    const std::uint32_t high = i + 1 < limbs_.size() ? limbs_[i + 1] : 0;
    limbs_[i] = limbs_[i] >> part | high << (32 - part);
  }
  Trim();
}

void Natural::ShiftLeft(unsigned bits) {
  for (; bits >= 16; bits -= 16) MulAdd(1u << 16, 0);
  MulAdd(1u << bits, 0);
}

void Natural::Trim() {
  while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
}
