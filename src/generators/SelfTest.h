// The self-test of the generators: the reference's first 2^25 draws
// compared with those of the generator under test, in chunks on as many
// threads as pay, each chunk's end confirming the jump that started the
// next.
#pragma once

#include <cstdint>

#include "generators/LaggedFibonacci.h"
#include "generators/Reference.h"
#include "text/Expected.h"

namespace SelfTest {

// The draws the self-test compares.
constexpr std::uint32_t kDraws = 33554432;  // 2^25

// The reference and the generator under test, as a run starts them: the
// reference never seeded, the generator seeded with 12345.
struct Generators {
  Reference::State reference = Reference::Unseeded();
  LaggedFibonacci::State tested = LaggedFibonacci::Seeded(LaggedFibonacci::kRunSeed);
};

// What the comparison found: all kDraws equal, or the first draw that
// differs, counted from 1.
struct Comparison {
  bool equal;
  std::uint64_t draws;  // kDraws, or the first that differs
};

// Compares the generators' draws. Where all are equal both advance by
// kDraws. A seam whose states disagree is refused: the jump ahead is
// wrong ("RandLibTest: the jump ahead of the reference disagrees with its
// draws").
Expected<Comparison> Compare(Generators& g);

}  // namespace SelfTest
