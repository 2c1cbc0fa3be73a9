#include "generators/RNG.h"

#include "generators/Seed.h"

namespace RNG {
namespace {

bool initialised = false;

struct State {
  std::uint16_t d[Seed::kLength];
  std::uint32_t i;  // the entry the next draw overwrites
  std::uint32_t j;  // the entry the next draw adds to it
};
State h;

std::uint32_t Down(std::uint32_t k) { return k == 0 ? Seed::kLength - 1 : k - 1; }

}  // namespace

void Init() {
  if (initialised) return;
  initialised = true;
  SetSeed(12345);
}

std::uint16_t Card(std::uint16_t rng) {
  std::uint16_t s = static_cast<std::uint16_t>(h.d[h.i] + h.d[h.j]);
  h.d[h.i] = s;
  h.i = Down(h.i);
  h.j = Down(h.j);
  return rng == 0 ? s : static_cast<std::uint16_t>(s % rng);
}

void SetSeed(std::uint16_t v) {
  Seed::Fill(h.d, v);
  h.i = 54;
  h.j = 23;
}

}  // namespace RNG
