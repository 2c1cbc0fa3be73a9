// How the check finds the class of each probe and counts the classes: the
// class of a generator value s is (s mod rng) div w, or s div w for the full
// range rng = 65536.
#pragma once

#include <cstddef>
#include <cstdint>

#include "generators/RNG.h"

namespace Classes {

// Validation admits up to 509 classes in use (range 509 into 255 classes).
constexpr std::uint32_t kMaxClasses = 509;

// Prepares the class finding for a check's range, class width and number
// of classes in use; the other operations read what it prepared, from any
// thread.
void Set(std::uint32_t rng, std::uint32_t w, std::uint32_t classes);

// The class of each of the n values s into c.
void Find(const std::uint16_t* s, std::uint16_t* c, std::size_t n);

// Adds the classes of the next count values of g to prbs; g advances by
// count draws.
void Tally(RNG::TState& g, std::uint64_t count, std::uint32_t* prbs);

}  // namespace Classes
