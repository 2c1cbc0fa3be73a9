// The generator under test: an additive lagged-Fibonacci generator of
// unsigned 16-bit values with lags 24 and 55. Seeded with 12345 at start-up.
#pragma once

#include <cstddef>
#include <cstdint>

namespace RNG {

void Init();

// The next value: the full 16 bits when rng is 0, otherwise modulo rng.
std::uint16_t Card(std::uint16_t rng);
void SetSeed(std::uint16_t v);

// The generator as a value, which can be copied, advanced and compared.
struct TState {
  std::uint16_t d[55];
  std::uint32_t i;  // the entry the next draw overwrites
  std::uint32_t j;  // the entry the next draw adds to it
};

bool operator==(const TState& a, const TState& b);

// The state of the module's generator, and setting it.
TState State();
void SetState(const TState& s);

// The next full 16-bit value of s.
std::uint16_t Next(TState& s);
// The next n values of s into out; s advances exactly as by n calls of Next.
void Fill(TState& s, std::uint16_t* out, std::size_t n);
// The same, computed one value at a time: the portable path.
void FillScalar(TState& s, std::uint16_t* out, std::size_t n);
// s as it is k draws later.
void Skip(TState& s, std::uint64_t k);

}  // namespace RNG
