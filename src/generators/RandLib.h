// The reference generator: the same additive design with its own
// bookkeeping, seeded with 12345 on its first use.
#pragma once

#include <cstddef>
#include <cstdint>

namespace RandLib {

void Init();

// The next value: the full 16 bits when Range is 0, otherwise modulo Range.
std::uint16_t RANDOM(std::uint16_t Range);
void SEED(std::uint16_t v);

// The reference as a value. Both pointers 0 is the unseeded state.
struct TState {
  std::uint16_t History[55];
  std::uint16_t HistoryPtr;  // the entry written by the latest draw
  std::uint16_t LowerPtr;    // the entry added by the latest draw
};

bool operator==(const TState& a, const TState& b);

TState State();
void SetState(const TState& s);

// One literal draw of RANDOM(0) on s, its deferred seeding included.
std::uint16_t Draw(TState& s);
// The next n literal draws of s into out.
void Draws(TState& s, std::uint16_t* out, std::size_t n);
// s as it is k draws later.
void Skip(TState& s, std::uint64_t k);

}  // namespace RandLib
