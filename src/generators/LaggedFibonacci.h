// The generator under test: an additive lagged-Fibonacci generator of
// unsigned 16-bit values with lags 24 and 55, x(n) = x(n-24) + x(n-55)
// modulo 2^16. A state is a value, which can be copied, advanced, jumped
// ahead and compared.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "generators/Jump.h"
#include "generators/Rule.h"

namespace LaggedFibonacci {

struct State {
  std::uint16_t history[Jump::kLength];  // the last 55 values, kept round
  std::uint32_t next;                    // the entry the next draw overwrites
  std::uint32_t added;                   // the entry the next draw adds to it
};

bool operator==(const State& a, const State& b);

// The seed of the run's own sequence, which the self-test compares.
constexpr std::uint16_t kRunSeed = 12345;

// The state seeded with v.
State Seeded(std::uint16_t v);

// The next full 16-bit value of s.
std::uint16_t Draw(State& s);
// The next n values of s into out; s advances exactly as by n calls of Draw.
void Draws(State& s, std::uint16_t* out, std::size_t n);
// Whether the next n values of s are the n words; s advances by n draws
// either way. Faster than drawing and comparing, as the values are never
// stored.
bool Matches(State& s, const std::uint16_t* words, std::size_t n);
// The draws computed one value at a time: the portable path.
void DrawsScalar(State& s, std::uint16_t* out, std::size_t n);
// s as it is k draws later.
void Skip(State& s, std::uint64_t k);

// The generator's rule, x(n) = x(n-24) + x(n-55) modulo 2^16, which words
// that are its draws follow: where the words so far are a state's next
// draws, the next word is its next draw exactly when it follows the rule
// from the state's window on, so a stream of draws is checked without
// being made again.
constexpr Rules::Rule kRule = Rules::kGeneratorRule;

// The state's last 55 values, the oldest first: the window its next draws
// follow the rule from.
std::array<std::uint16_t, Jump::kLength> WindowOf(const State& s);

}  // namespace LaggedFibonacci
