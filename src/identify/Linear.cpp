#include "identify/Linear.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>

#include "identify/Avx2.h"
#include "process/Parallel.h"
#include "vector/Vector.h"

namespace Linear {
namespace {

// The n bits in reverse order, with two words of room past the last,
// which the windows of the last steps reach into (they hold 0).
Bits Reversed(const Bits& bits, std::size_t n) {
  Bits reversed((n + 63) / 64 + 2, 0);
  for (std::size_t k = 0; k < n; ++k) {
    if ((bits[k / 64] >> (k % 64)) & 1) {
      std::size_t j = n - 1 - k;
      reversed[j / 64] |= std::uint64_t{1} << (j % 64);
    }
  }
  return reversed;
}

// The words of the vector kernels and of the scalar loops after them, as
// counted for the per-path counters.
struct Handled {
  std::uint64_t vector = 0, scalar = 0;
};

// The words from which the scalar loop takes over from the vector kernel,
// of the words given: none on the scalar path.
std::size_t VectorWords(std::size_t words, Vector::Width width) {
  if constexpr (Vector::kAvx2) {
    if (width >= Vector::Width::Avx2) return words & ~std::size_t{3};
  }
  return 0;
}

// The discrepancy of step k: the sum of c[i] s[k - i] for i from 0 to the
// order, s[k - i] at reversed position n - 1 - k + i. Coefficients past
// the order are 0 in c, so the last word needs no mask.
inline bool Discrepancy(const Bits& c, const Bits& reversed, std::size_t n, std::size_t k,
                        std::size_t order, Vector::Width width, Handled& handled) {
  const std::size_t words = order / 64 + 1;
  const std::size_t at = n - 1 - k;
  const unsigned bit = at % 64;
  const std::uint64_t* window = reversed.data() + at / 64;
  std::uint64_t sum = 0;
  std::size_t w = VectorWords(words, width);
  if constexpr (Vector::kAvx2) {
    if (w > 0) sum = Avx2::Discrepancy(c.data(), window, w, bit);
  }
  handled.vector += w;
  handled.scalar += words - w;
  // A word's bits from bit on, and the next word's below it (none at 0).
  for (; w < words; ++w) sum ^= c[w] & (window[w] >> bit | (window[w + 1] << 1) << (63 - bit));
  return (std::popcount(sum) & 1) != 0;
}

// c += x^m b, over the words that b's degree reaches.
inline void AddShifted(Bits& c, const Bits& b, std::size_t m, std::size_t bOrder,
                       Vector::Width width, Handled& handled) {
  const std::size_t shift = m / 64;
  const unsigned r = m % 64;
  const std::size_t reach = std::min(c.size(), (m + bOrder) / 64 + 2);
  std::uint64_t* to = c.data() + shift;
  const std::size_t words = reach - shift - 1;  // after the first
  to[0] ^= b[0] << r;
  std::size_t w = VectorWords(words, width);
  if constexpr (Vector::kAvx2) {
    if (w > 0) Avx2::AddShifted(to, b.data(), w, r);
  }
  handled.vector += w;
  handled.scalar += words - w;
  for (++w; w <= words; ++w) to[w] ^= b[w] << r | (b[w - 1] >> 1) >> (63 - r);
}

Recurrence RecurrenceOf(Bits& c, std::size_t order) {
  c.resize(order / 64 + 1);
  return Recurrence{order, std::move(c)};
}

}  // namespace

std::vector<std::uint32_t> TapsOf(const Recurrence& r) {
  std::vector<std::uint32_t> taps;
  for (std::uint32_t i = 1; i <= r.order; ++i) {
    if ((r.polynomial[i / 64] >> (i % 64)) & 1) taps.push_back(i);
  }
  return taps;
}

// The sequence is kept reversed, so that the bits s[k], s[k-1], ... that a
// step multiplies with the polynomial's coefficients 1, 2, ... lie in
// order; c and b are the polynomials, coefficient i in bit i.
Recurrence Shortest(const Bits& bits, std::size_t n) {
  const Vector::Width width = Vector::InUse();
  const Bits reversed = Reversed(bits, n);
  Bits c((n + 63) / 64 + 2, 0), b(c.size(), 0), t(c.size(), 0);
  c[0] = b[0] = 1;
  std::size_t order = 0, m = 1, bOrder = 0;
  Handled handled;
  for (std::size_t k = 0; k < n; ++k) {
    if (!Discrepancy(c, reversed, n, k, order, width, handled)) {
      ++m;
      continue;
    }
    const bool longer = 2 * order <= k;
    // c's degree is at most the order, and so is that of every polynomial
    // t has held: the words up to it are all of c that t must take.
    if (longer) std::copy_n(c.begin(), order / 64 + 1, t.begin());
    AddShifted(c, b, m, bOrder, width, handled);
    if (longer) {
      bOrder = order;
      order = k + 1 - order;
      b.swap(t);
      m = 1;
    } else {
      ++m;
    }
  }
  Vector::Count(Vector::Kernel::Linear, Vector::UpTo(Vector::Width::Avx2), handled.vector);
  Vector::Count(Vector::Kernel::Linear, Vector::Width::Scalar, handled.scalar);
  return RecurrenceOf(c, order);
}

Bits BitOf(const std::vector<std::uint64_t>& words, std::uint32_t b, std::size_t n) {
  assert(n <= words.size() && b < 64);
  Bits bits((n + 63) / 64, 0);
  for (std::size_t k = 0; k < n; ++k) bits[k / 64] |= ((words[k] >> b) & 1) << (k % 64);
  return bits;
}

// A thread for each bit, more than the processors where the bits are
// more: random bits take as long as each other, so that a thread each,
// the system sharing the processors among them, ends them all together,
// where a thread a processor leaves the last round of bits to a few.
std::vector<Recurrence> ShortestOfEach(const std::vector<std::uint64_t>& words, std::uint32_t bits,
                                       std::size_t n) {
  assert(bits <= Parallel::kMaxThreads && "a thread for each bit");
  std::vector<Recurrence> each(bits);
  Parallel::Each(bits, [&](std::uint32_t b) { each[b] = Shortest(BitOf(words, b, n), n); });
  return each;
}

double Log10ChanceOfOrder(std::uint64_t order, std::size_t n) {
  double half = static_cast<double>(n) / 2;
  double from = std::fabs(half - static_cast<double>(order));
  constexpr double kLog10Of2 = 0.301029995663981195213738894724493027;
  return from == 0 ? 0.0 : -2 * from * kLog10Of2;  // never -0
}

}  // namespace Linear
