// The reference generator: the same additive design with its own
// bookkeeping, drawn literally, one value at a time, and in blocks that
// give the same values. A state that was never seeded seeds itself with
// 12345 at its first draw.
#pragma once

#include <cstddef>
#include <cstdint>

#include "generators/Jump.h"

namespace Reference {

// Both pointers 0 is the state never seeded.
struct State {
  std::uint16_t history[Jump::kLength];
  std::uint16_t written;  // the entry written by the latest draw
  std::uint16_t lower;    // the entry added by the latest draw
};

bool operator==(const State& a, const State& b);

State Unseeded();
State Seeded(std::uint16_t v);

// One literal draw of s, its deferred seeding included.
std::uint16_t Draw(State& s);
// The next n draws of s into out, the values of as many literal draws:
// whole sweeps of the history at once, and literally around them.
void Draws(State& s, std::uint16_t* out, std::size_t n);
// s as it is k draws later.
void Skip(State& s, std::uint64_t k);

}  // namespace Reference
