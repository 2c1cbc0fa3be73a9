// The classes of a check, and how the check finds the class of each probe
// and counts the classes: the class of a generator value s is (s mod
// range) div width, or s div width for the full range of 65536.
// Long because the counts take three forms (single probes, pairs and
// groups), each with the vector paths' kernels and the scalar rest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "check/Division.h"
#include "generators/LaggedFibonacci.h"
#include "text/Expected.h"

namespace Classes {

// Validation admits up to 509 classes in use (range 509 into 255 classes).
constexpr std::uint32_t kMaxClasses = 509;

// The classes of one check, read from any thread. Every class but the
// last has the width range div requested, the last what remains of the
// range; so there are range div width classes, one more when the width
// does not divide the range, which can be more than were requested
// (range 509 into 255 gives 509 of width 1).
struct Layout {
  std::uint32_t range;    // probes lie in 0 to range - 1
  std::uint32_t width;    // of every class but the last
  std::uint32_t classes;  // in use, 1 to kMaxClasses
  std::uint32_t widths[kMaxClasses];
  // The finding of a value's class.
  std::uint16_t reduced;     // the range as the generator's values are reduced: 0 for 65536
  std::uint64_t reciprocal;  // x div width as (x * reciprocal) >> 32, full range
  Division::Divisor byRange, byWidth;
  bool grouped;                              // the classes are counted in groups
  bool paired;                               // or in pairs
  std::unique_ptr<std::uint16_t[]> classOf;  // each value's class, for a range below 65536
};

// The classes of a range cut into the requested number, and the finding
// of each value's class; a run without the memory for it ends with an
// error. Parameters that break one of three rules are refused, the first
// that fails as the message that tells it: a range of 1 to 65536, 1 to
// 255 classes, at most the range.
Expected<Layout> LayOut(std::uint32_t range, std::uint32_t requested);

// The class of each of the n values s into c.
void Find(const Layout& l, const std::uint16_t* s, std::uint16_t* c, std::size_t n);

// Adds the classes of the next count values of g to probes; g advances by
// count draws.
void Tally(const Layout& l, LaggedFibonacci::State& g, std::uint64_t count, std::uint32_t* probes);

// Words that come from elsewhere, block by block.
class WordSource {
 public:
  // The next words, at most max, valid until the next call; none at the
  // end.
  virtual std::span<const std::uint16_t> Next(std::size_t max) = 0;

 protected:
  ~WordSource() = default;
};

// Adds the classes of every word of the source to probes.
void Tally(const Layout& l, WordSource& words, std::uint32_t* probes);

}  // namespace Classes
