#include "generators/RandLib.h"

#include <cassert>
#include <cstring>

#include "generators/Jump.h"

namespace RandLib {
namespace {

constexpr std::uint16_t kLength = Jump::kLength;

bool initialised = false;
TState h;

// The reference keeps its own copy of the seeding rule, so that a fault in
// either copy shows in the self-test.
void Fill(std::uint16_t (&history)[kLength], std::uint16_t v) {
  std::uint32_t x = v;
  for (std::uint16_t& e : history) {
    x = x * 0xBB40E62Du + 0x11u;
    e = static_cast<std::uint16_t>(x >> 16);
  }
}

void Seed(TState& s, std::uint16_t v) {
  s.HistoryPtr = 54;
  s.LowerPtr = 23;
  Fill(s.History, v);
}

// The stepping of a seeded reference's pointers before each draw. The
// pointers are kept as machine words while drawing; the wraps come once in
// 55 draws.
inline void Step(std::size_t& history, std::size_t& lower) {
  if (history == 0) [[unlikely]] {
    history = 54;
    --lower;
  } else {
    --history;
    if (lower == 0) [[unlikely]] {
      lower = 54;
    } else {
      --lower;
    }
  }
}

inline std::uint16_t Sum(std::uint16_t (&history)[kLength], std::size_t at, std::size_t lower) {
  std::uint16_t v = static_cast<std::uint16_t>(history[at] + history[lower]);
  history[at] = v;
  return v;
}

bool Unseeded(const TState& s) { return s.HistoryPtr == 0 && s.LowerPtr == 0; }

// A seeded reference's lower pointer is 31 entries behind the one it
// writes, 55 - 24: every step moves both, and their wraps keep the gap.
[[maybe_unused]] bool Apart(const TState& s) {
  return s.HistoryPtr < kLength && s.LowerPtr < kLength &&
         (s.HistoryPtr + kLength - s.LowerPtr) % kLength == 31;
}

std::uint16_t Before(std::uint16_t k, std::uint64_t n) {
  return static_cast<std::uint16_t>(Jump::Before(k, n));
}

// The state seeded as the first draw would seed it, with the pointers where
// the stepping of that draw leads to 54 and 23: it draws the same values.
void Settle(TState& s) {
  if (!Unseeded(s)) return;
  Fill(s.History, 12345);
  s.LowerPtr = 24;
}

}  // namespace

void Init() {
  if (initialised) return;
  initialised = true;
  h.HistoryPtr = 0;
  h.LowerPtr = 0;
}

std::uint16_t RANDOM(std::uint16_t Range) {
  std::uint16_t s = Draw(h);
  return Range == 0 ? s : static_cast<std::uint16_t>(s % Range);
}

void SEED(std::uint16_t v) { Seed(h, v); }

bool operator==(const TState& a, const TState& b) {
  return a.HistoryPtr == b.HistoryPtr && a.LowerPtr == b.LowerPtr &&
         std::memcmp(a.History, b.History, sizeof a.History) == 0;
}

TState State() { return h; }

void SetState(const TState& s) { h = s; }

std::uint16_t Draw(TState& s) {
  std::uint16_t v;
  Draws(s, &v, 1);
  return v;
}

// The pointers live in locals for the block: stores into the 16-bit history
// could otherwise alias them and force a reload at every draw.
void Draws(TState& s, std::uint16_t* out, std::size_t n) {
  if (n == 0) return;
  assert(Unseeded(s) || Apart(s));
  std::size_t history = s.HistoryPtr, lower = s.LowerPtr, k = 0;
  if (Unseeded(s)) {
    Seed(s, 12345);
    history = s.HistoryPtr;
    lower = s.LowerPtr;
    out[k++] = Sum(s.History, history, lower);
  }
#pragma GCC unroll 4
  for (; k < n; ++k) {
    Step(history, lower);
    out[k] = Sum(s.History, history, lower);
  }
  s.HistoryPtr = static_cast<std::uint16_t>(history);
  s.LowerPtr = static_cast<std::uint16_t>(lower);
  assert(Apart(s));
}

// The entry the next draw writes holds the oldest value of the window.
void Skip(TState& s, std::uint64_t k) {
  if (k == 0) return;
  Settle(s);
  std::uint16_t next = Before(s.HistoryPtr, 1);
  std::uint16_t w[kLength];
  for (std::uint16_t m = 0; m < kLength; ++m) w[m] = s.History[Before(next, m)];
  Jump::Ahead(w, k);
  next = Before(next, k);
  for (std::uint16_t m = 0; m < kLength; ++m) s.History[Before(next, m)] = w[m];
  s.HistoryPtr = Before(next, kLength - 1);
  s.LowerPtr = Before(s.HistoryPtr, 31);
}

}  // namespace RandLib
