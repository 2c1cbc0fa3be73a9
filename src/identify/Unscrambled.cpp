#include "identify/Unscrambled.h"

#include <algorithm>
#include <string>

#include "identify/Linear.h"
#include "identify/LinearRule.h"
#include "numeric/Bits.h"
#include "text/Line.h"

namespace Unscrambled {
namespace {

// The words the cheap test takes: its bit 0 of a linear state has an order
// of 256 at most in the published generators, far below their half.
constexpr std::size_t kTested = 4096;

std::vector<std::uint64_t> Unscrambled(const std::vector<std::uint64_t>& words, std::size_t n,
                                       const Scrambled::Function& f) {
  std::vector<std::uint64_t> state(n);
  for (std::size_t k = 0; k < n; ++k) state[k] = Scrambled::Inverse(f, words[k]);
  return state;
}

// The state's words x[k] = x[k-1] + gamma, every one of them: the rule
// lcg,1,gamma,mod2^bits.
std::optional<Found> WeylOf(const std::vector<std::uint64_t>& state, const Scrambled::Function& f) {
  const std::uint64_t mask = Bits::MaskOf(f.bits);
  const std::uint64_t gamma = (state[1] - state[0]) & mask;
  for (std::size_t k = 1; k < state.size(); ++k) {
    if (((state[k] - state[k - 1]) & mask) != gamma) return std::nullopt;
  }
  Line<64> text;
  text.Add("lcg,1,").Number(gamma).Add(",mod2^").Number(f.bits);
  std::optional<Modular::Rule> weyl = Modular::Parse(text.View());
  if (!weyl) return std::nullopt;
  return Found{Scrambled::Rule{f, *weyl}, 0, 1, Scrambled::Forward(f, state.back() + gamma)};
}

// Bit 0 of the first words unscrambled far below random bits' order.
bool LooksLinear(const std::vector<std::uint64_t>& state) {
  const std::size_t n = std::min(state.size(), kTested);
  const Linear::Recurrence r = Linear::Shortest(Linear::BitOf(state, 0, n), n);
  return Linear::IsLinear(r.order, n);
}

// Every bit of the state linear, and their rule held by every word.
std::optional<Found> LinearOf(const std::vector<std::uint64_t>& state,
                              const Scrambled::Function& f) {
  const std::size_t n = std::min(state.size(), Linear::kMostBits);
  const std::vector<Linear::Recurrence> each = Linear::ShortestOfEach(state, f.bits, n);
  const std::uint64_t linear = LinearRule::LinearBitsOf(each, n);
  if (linear != Bits::MaskOf(f.bits)) return std::nullopt;
  std::optional<LinearRule::Found> found = LinearRule::Search(state, each, linear, f.bits);
  if (!found) return std::nullopt;
  return Found{Scrambled::Rule{f, std::move(found->rule)}, found->degree, found->from,
               Scrambled::Forward(f, found->next)};
}

}  // namespace

std::optional<Found> Search(const std::vector<std::uint64_t>& words, std::uint32_t bits) {
  for (const Scrambled::Function& f : Scrambled::PublishedOf(bits)) {
    const std::vector<std::uint64_t> tested =
        Unscrambled(words, std::min(words.size(), kTested), f);
    std::optional<Found> found;
    if (std::optional<Found> weyl = WeylOf(tested, f)) {
      found = WeylOf(Unscrambled(words, words.size(), f), f);
    } else if (LooksLinear(tested)) {
      found = LinearOf(Unscrambled(words, words.size(), f), f);
    }
    if (found) return found;
  }
  return std::nullopt;
}

}  // namespace Unscrambled
