#include "check/Classes.h"

#include <algorithm>
#include <cassert>

#include "check/Avx512.h"
#include "check/Sse2.h"
#include "process/Exit.h"
#include "vector/Vector.h"

namespace Classes {
namespace {

using Division::Divisor;

// Values drawn at a time, on the stack of each thread.
constexpr std::size_t kBlock = 4096;
// Up to this many classes, probes are counted in pairs: one increment for
// two probes, in a table of classes squared.
constexpr std::uint32_t kMaxPaired = 32;
constexpr std::size_t kTallies = 4;
// Up to this many classes, probes are counted in groups: one increment
// for a group of three or more probes, in one table of classes to the
// group's power that stays in the first-level cache (the default check's
// 18 classes: threes, 23 KB). Increments that land on one counter one
// after another are rare in a table so large, and one table keeps the
// cache for it alone.
constexpr std::uint32_t kMaxGrouped = 18;
constexpr std::uint32_t kMostGroups = kMaxGrouped * kMaxGrouped * kMaxGrouped;
constexpr std::uint32_t kLargestGroup = 8;
// A pair's index a * classes + b is made by a multiply-add of signed 16-bit
// lanes, and the pairs of a block are counted four tallies at a time.
static_assert(kMaxPaired * kMaxPaired <= 0x7FFF, "a pair's index fits a signed 16-bit lane");
static_assert(kBlock % (2 * kTallies) == 0, "a block's pairs fill the tallies evenly");

std::uint32_t Scalar(const Layout& l, std::uint16_t s) {
  if (l.reduced != 0) return l.classOf[s];
  return static_cast<std::uint32_t>((s * l.reciprocal) >> 32);
}

Classing ClassingOf(const Layout& l) { return {l.reduced, l.byRange, l.byWidth}; }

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
    Sse2::PairsOf(ClassingOf(l), n, x, whole, pair);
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

// The most probes of a group for the classes: its table fits kMostGroups.
std::uint32_t GroupOf(std::uint32_t classes) {
  std::uint32_t group = 1;
  for (std::uint32_t size = classes; group < kLargestGroup && size * classes <= kMostGroups;) {
    size *= classes;
    ++group;
  }
  return group;
}

// The values of a block whose groups the AVX-512 path makes, 32 of each
// group's values at a time: none on the paths below it.
std::size_t Wide(std::size_t len, std::uint32_t group) {
  if (Vector::UpTo(Vector::Width::Avx512) != Vector::Width::Avx512) return 0;
  const std::size_t step = 32 * std::size_t{group};
  return len - len % step;
}

// Groups of classes as one index, the classes its digits in base classes,
// which the vector paths make 32 or eight at a time; their counts are
// split into the classes at the end.
template <typename Next>
void TallyGroups(const Layout& l, Next next, std::uint32_t* probes) {
  const std::uint32_t n = l.classes, group = GroupOf(n);
  assert(l.grouped && n <= kMaxGrouped && group >= 3);
  std::uint32_t counts[kMostGroups] = {};
  std::uint32_t single[kMaxClasses] = {};
  std::uint16_t index[kBlock / 3];
  const std::size_t step = 8 * std::size_t{group};
  for (std::span<const std::uint16_t> block; !(block = next(kBlock)).empty();) {
    assert(block.size() <= kBlock);
    const std::uint16_t* x = block.data();
    const std::size_t len = block.size();
    const std::size_t wide = Wide(len, group);
    if constexpr (Vector::kAvx512) {
      if (wide > 0) Avx512::GroupsOf(ClassingOf(l), n, group, x, wide, index);
    }
    const std::size_t grouped = len - (len - wide) % step;
    Sse2::GroupsOf(ClassingOf(l), n, group, x + wide, grouped - wide, index + wide / group);
    for (std::size_t k = 0; k < grouped / group; ++k) ++counts[index[k]];
    // The vectors left over, then the values, one at a time.
    const std::size_t rest = len - grouped;
    const std::size_t whole = grouped + Sse2::FindClasses(ClassingOf(l), x + grouped, index, rest);
    for (std::size_t k = 0; k < whole - grouped; ++k) ++single[index[k]];
    for (std::size_t k = whole; k < len; ++k) ++single[Scalar(l, x[k])];
    Vector::Count(Vector::Kernel::Classes, Vector::Width::Avx512, wide);
    Vector::Count(Vector::Kernel::Classes, Vector::Width::Sse2, whole - wide);
    Vector::Count(Vector::Kernel::Classes, Vector::Width::Scalar, len - whole);
  }
  std::uint32_t size = 1;
  for (std::uint32_t g = 0; g < group; ++g) size *= n;
  for (std::uint32_t i = 0; i < size; ++i) {
    for (std::uint32_t digits = i, g = 0; g < group; ++g, digits /= n) {
      probes[digits % n] += counts[i];
    }
  }
  for (std::uint32_t k = 0; k < n; ++k) probes[k] += single[k];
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

Expected<Layout> LayOut(std::uint32_t range, std::uint32_t requested) {
  if (range == 0 || range > 65536) return Refusal{"Invalid value range"};
  if (requested == 0 || requested >= 256) return Refusal{"Invalid class count"};
  if (range < requested) return Refusal{"Class count too large for value range"};
  Layout l;
  l.range = range;
  l.width = range / requested;
  LayWidths(l);
  l.reduced = static_cast<std::uint16_t>(range % 65536);
  l.reciprocal = (std::uint64_t{1} << 32) / l.width + 1;
  l.byRange = l.reduced == 0 ? Divisor{Divisor::Kind::None, 0, 0} : Division::Exact(l.reduced);
  l.byWidth = Division::Exact(l.width);
  if (l.reduced != 0) {
    l.classOf = Exit::NewArray<std::uint16_t>(65536, "the class table");
    for (std::uint32_t s = 0; s < 65536; ++s) {
      l.classOf[s] = static_cast<std::uint16_t>(s % l.reduced / l.width);
    }
  }
  const bool vector = Vector::kSse2 && Vector::InUse() != Vector::Width::Scalar && Vectorised(l);
  l.grouped = vector && l.classes <= kMaxGrouped;
  l.paired = vector && !l.grouped && l.classes <= kMaxPaired;
  return l;
}

void Find(const Layout& l, const std::uint16_t* s, std::uint16_t* c, std::size_t n) {
  std::size_t k = 0;
  if constexpr (Vector::kSse2) {
    if (Vector::InUse() != Vector::Width::Scalar && Vectorised(l)) {
      k = Sse2::FindClasses(ClassingOf(l), s, c, n);
      Vector::Count(Vector::Kernel::Classes, Vector::Width::Sse2, k);
    }
  }
  Vector::Count(Vector::Kernel::Classes, Vector::Width::Scalar, n - k);
  for (; k < n; ++k) c[k] = static_cast<std::uint16_t>(Scalar(l, s[k]));
}

template <typename Next>
void TallyFrom(const Layout& l, Next next, std::uint32_t* probes) {
  if constexpr (Vector::kSse2) {
    if (l.grouped) return TallyGroups(l, next, probes);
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
