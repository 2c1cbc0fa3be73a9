#include "check/Classes.h"

#include <algorithm>
#include <cassert>

#include "check/Sse2.h"
#include "process/Exit.h"
#include "vector/Vector.h"

namespace Classes {
namespace {

// Values drawn at a time, on the stack of each thread.
constexpr std::size_t kBlock = 4096;
// Up to this many classes, probes are counted in pairs: one increment for
// two probes, in a table of classes squared.
constexpr std::uint32_t kMaxPaired = 32;
constexpr std::size_t kTallies = 4;
// A pair's index a * classes + b is made by a multiply-add of signed 16-bit
// lanes, and the pairs of a block are counted four tallies at a time.
static_assert(kMaxPaired * kMaxPaired <= 0x7FFF, "a pair's index fits a signed 16-bit lane");
static_assert(kBlock % (2 * kTallies) == 0, "a block's pairs fill the tallies evenly");

std::uint32_t MulHigh(std::uint32_t x, const Divisor& d) {
  std::uint32_t t = (x * d.m) >> 16;
  return (d.kind == Divisor::Kind::MulHighAdd ? t + ((x - t) >> 1) : t) >> d.shift;
}

// A product that floors like x div d at every multiple of d, and just below
// it, floors like it everywhere, as both are monotonic.
bool FloorsLike(std::uint32_t d, const Divisor& q) {
  for (std::uint32_t x = d; x < 65536; x += d) {
    if (MulHigh(x, q) != x / d || MulHigh(x - 1, q) != (x - 1) / d) return false;
  }
  return MulHigh(65535, q) == 65535 / d;
}

Divisor Exact(std::uint32_t d) {
  if (d == 1) return Divisor{Divisor::Kind::Identity, 0, 0};
  if (d >= 65536) return Divisor{Divisor::Kind::Zero, 0, 0};  // m = 0
  for (int shift = 0; shift < 16; ++shift) {
    std::uint64_t m = ((std::uint64_t{1} << (16 + shift)) + d - 1) / d;
    if (m > 65535) break;
    Divisor q{Divisor::Kind::MulHigh, static_cast<std::uint16_t>(m), shift};
    if (FloorsLike(d, q)) return q;
  }
  // Otherwise the multiplier of 2^(16 + bits) / d, rounded up, less its
  // 17th bit, which the added half of x - t stands for.
  int bits = 0;
  while ((std::uint32_t{1} << bits) < d) ++bits;
  std::uint64_t m = (std::uint64_t{65536} * ((std::uint64_t{1} << bits) - d)) / d + 1;
  Divisor q{Divisor::Kind::MulHighAdd, static_cast<std::uint16_t>(m), bits - 1};
  return m <= 65535 && FloorsLike(d, q) ? q : Divisor{Divisor::Kind::None, 0, 0};
}

std::uint32_t Scalar(const Layout& l, std::uint16_t s) {
  if (l.reduced != 0) return l.classOf[s];
  return static_cast<std::uint32_t>((s * l.reciprocal) >> 32);
}

// Whether the layout's divisors let the vector path find the classes.
bool Vectorised(const Layout& l) {
  return l.byWidth.kind != Divisor::Kind::None &&
         (l.reduced == 0 || l.byRange.kind != Divisor::Kind::None);
}

// Pairs of classes as one index a * classes + b, which the vector path
// makes four at a time; their counts are split into the classes at the
// end. next(kBlock) gives the values block by block, up to kBlock at a
// time, and none at the end.
template <typename Next>
void TallyPairs(const Layout& l, Next next, std::uint32_t* probes) {
  const std::uint32_t n = l.classes;
  assert(l.paired && n <= kMaxPaired);
  // Padded, so that the tables do not share their addresses modulo 4 KiB.
  std::uint32_t sub[kTallies][kMaxPaired * kMaxPaired + 16] = {};
  std::uint32_t single[kMaxClasses] = {};
  std::uint32_t pair[kBlock / 2];
  for (std::span<const std::uint16_t> block; !(block = next(kBlock)).empty();) {
    assert(block.size() <= kBlock);
    const std::uint16_t* x = block.data();
    std::size_t len = block.size();
    std::size_t whole = len & ~std::size_t{7};
    Sse2::PairsOf(l, x, whole, pair);
    for (std::size_t k = 0; k < whole / 2; k += kTallies) {
      for (std::size_t t = 0; t < kTallies; ++t) ++sub[t][pair[k + t]];
    }
    for (std::size_t k = whole; k < len; ++k) ++single[Scalar(l, x[k])];
    Vector::Count(Vector::Kernel::Classes, Vector::Width::Sse2, whole);
    Vector::Count(Vector::Kernel::Classes, Vector::Width::Scalar, len - whole);
  }
  for (std::uint32_t a = 0; a < n; ++a) {
    for (std::uint32_t b = 0; b < n; ++b) {
      std::uint32_t both = 0;
      for (std::size_t t = 0; t < kTallies; ++t) both += sub[t][a * n + b];
      probes[a] += both;
      probes[b] += both;
    }
  }
  for (std::uint32_t c = 0; c < n; ++c) probes[c] += single[c];
}

template <typename Next>
void TallySingles(const Layout& l, Next next, std::uint32_t* probes) {
  std::uint32_t sub[kTallies][kMaxClasses] = {};
  for (std::span<const std::uint16_t> block; !(block = next(kBlock)).empty();) {
    assert(block.size() <= kBlock);
    const std::uint16_t* x = block.data();
    std::size_t len = block.size();
    std::size_t k = 0;
    for (; k + kTallies <= len; k += kTallies) {
      for (std::size_t t = 0; t < kTallies; ++t) ++sub[t][Scalar(l, x[k + t])];
    }
    for (; k < len; ++k) ++sub[0][Scalar(l, x[k])];
    Vector::Count(Vector::Kernel::Classes, Vector::Width::Scalar, len);
  }
  for (std::uint32_t c = 0; c < l.classes; ++c) {
    for (std::size_t t = 0; t < kTallies; ++t) probes[c] += sub[t][c];
  }
}

// The widths of the classes: w for all but the last, which takes what
// remains.
void LayWidths(Layout& l) {
  std::uint32_t rest = l.range;
  std::uint32_t k = 0;
  while (l.width < rest) {
    assert(k + 1 < kMaxClasses && "validation admits no more classes");
    l.widths[k++] = l.width;
    rest -= l.width;
  }
  l.widths[k] = rest;
  l.classes = k + 1;
}

}  // namespace

Layout LayOut(std::uint32_t range, std::uint32_t requested) {
  assert(range >= 1 && range <= 65536 && "a range the check admits");
  assert(requested >= 1 && requested <= 255 && requested <= range && "a count the check admits");
  Layout l;
  l.range = range;
  l.width = range / requested;
  LayWidths(l);
  l.reduced = static_cast<std::uint16_t>(range % 65536);
  l.reciprocal = (std::uint64_t{1} << 32) / l.width + 1;
  l.byRange = l.reduced == 0 ? Divisor{Divisor::Kind::None, 0, 0} : Exact(l.reduced);
  l.byWidth = Exact(l.width);
  if (l.reduced != 0) {
    l.classOf = Exit::NewArray<std::uint16_t>(65536, "the class table");
    for (std::uint32_t s = 0; s < 65536; ++s) {
      l.classOf[s] = static_cast<std::uint16_t>(s % l.reduced / l.width);
    }
  }
  l.paired = Vector::kSse2 && Vector::InUse() != Vector::Width::Scalar && l.classes <= kMaxPaired &&
             Vectorised(l);
  return l;
}

std::string_view Refusal(std::uint32_t range, std::uint32_t requested) {
  if (range == 0 || range > 65536) return "Invalid value range";
  if (requested == 0 || requested >= 256) return "Invalid class count";
  if (range < requested) return "Class count too large for value range";
  return {};
}

void Find(const Layout& l, const std::uint16_t* s, std::uint16_t* c, std::size_t n) {
  std::size_t k = 0;
  if constexpr (Vector::kSse2) {
    if (Vector::InUse() != Vector::Width::Scalar && Vectorised(l)) {
      k = Sse2::FindClasses(l, s, c, n);
      Vector::Count(Vector::Kernel::Classes, Vector::Width::Sse2, k);
    }
  }
  Vector::Count(Vector::Kernel::Classes, Vector::Width::Scalar, n - k);
  for (; k < n; ++k) c[k] = static_cast<std::uint16_t>(Scalar(l, s[k]));
}

template <typename Next>
void TallyFrom(const Layout& l, Next next, std::uint32_t* probes) {
  if constexpr (Vector::kSse2) {
    if (l.paired) return TallyPairs(l, next, probes);
  }
  TallySingles(l, next, probes);
}

void Tally(const Layout& l, LaggedFibonacci::State& g, std::uint64_t count, std::uint32_t* probes) {
  std::uint64_t left = count;
  alignas(16) std::uint16_t x[kBlock];
  TallyFrom(
      l,
      [&g, &left, &x](std::size_t max) {
        std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(max, left));
        LaggedFibonacci::Draws(g, x, n);
        left -= n;
        return std::span<const std::uint16_t>(x, n);
      },
      probes);
}

void Tally(const Layout& l, WordSource& words, std::uint32_t* probes) {
  TallyFrom(
      l, [&words](std::size_t max) { return words.Next(max); }, probes);
}

}  // namespace Classes
