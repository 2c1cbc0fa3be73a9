#include "generators/Reference.h"

#include <cassert>
#include <cstring>

#include "generators/Jump.h"
#include "generators/Sse2.h"
#include "vector/Vector.h"

namespace Reference {
namespace {

// The seed a state never seeded takes at its first draw: the run's own,
// kept here apart from the generator under test's, as its seeding rule is.
constexpr std::uint16_t kDeferredSeed = 12345;

constexpr std::uint16_t kLength = Jump::kLength;
// How far the lower pointer of a seeded reference stands behind the one it
// writes.
constexpr std::uint16_t kApart = Jump::kLength - Jump::kShortLag;
// The history's top entry, where the written pointer goes after entry 0.
constexpr std::uint16_t kTop = kLength - 1;

// The reference keeps its own copy of the seeding rule, so that a fault in
// either copy shows in the self-test.
void SeedHistory(std::uint16_t (&history)[kLength], std::uint16_t v) {
  std::uint32_t x = v;
  for (std::uint16_t& e : history) {
    x = x * 0xBB40E62Du + 0x11u;
    e = static_cast<std::uint16_t>(x >> 16);
  }
}

void Seed(State& s, std::uint16_t v) {
  s.written = kTop;
  s.lower = kTop - kApart;
  SeedHistory(s.history, v);
}

// The stepping of a seeded reference's pointers before each draw. The
// pointers are kept as machine words while drawing; the wraps come once in
// 55 draws.
inline void Step(std::size_t& written, std::size_t& lower) {
  if (written == 0) [[unlikely]] {
    written = kTop;
    --lower;
  } else {
    --written;
    if (lower == 0) [[unlikely]] {
      lower = kTop;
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

bool NeverSeeded(const State& s) { return s.written == 0 && s.lower == 0; }

// A seeded reference's lower pointer is 31 entries behind the one it
// writes, 55 - 24: every step moves both, and their wraps keep the gap.
[[maybe_unused]] bool Apart(const State& s) {
  return s.written < kLength && s.lower < kLength &&
         (s.written + kLength - s.lower) % kLength == kApart;
}

std::uint16_t Before(std::uint16_t k, std::uint64_t n) {
  return static_cast<std::uint16_t>(Jump::Before(k, n));
}

// The state seeded as the first draw would seed it, with the pointers where
// the stepping of that draw leads to 54 and 23: it draws the same values.
void Settle(State& s) {
  if (!NeverSeeded(s)) return;
  SeedHistory(s.history, kDeferredSeed);
  s.lower = kTop - kApart + 1;
}

// The literal draws of a seeded reference from the pointers in locals,
// which the block leaves where its last draw put them.
void Literal(std::uint16_t (&history)[kLength], std::size_t& written, std::size_t& lower,
             std::uint16_t* out, std::size_t n) {
#pragma GCC unroll 4
  for (std::uint16_t* const end = out + n; out != end; ++out) {
    Step(written, lower);
    *out = Sum(history, written, lower);
  }
}

}  // namespace

State Unseeded() { return State{}; }

State Seeded(std::uint16_t v) {
  State s;
  Seed(s, v);
  return s;
}

bool operator==(const State& a, const State& b) {
  return a.written == b.written && a.lower == b.lower &&
         std::memcmp(a.history, b.history, sizeof a.history) == 0;
}

std::uint16_t Draw(State& s) {
  std::uint16_t v;
  Draws(s, &v, 1);
  return v;
}

// The pointers live in locals for the block: stores into the 16-bit history
// could otherwise alias them and force a reload at every draw.
void Draws(State& s, std::uint16_t* out, std::size_t n) {
  if (n == 0) return;
  assert(NeverSeeded(s) || Apart(s));
  std::size_t written = s.written, lower = s.lower;
  std::uint16_t* const end = out + n;
  if (NeverSeeded(s)) {
    Seed(s, kDeferredSeed);
    written = s.written;
    lower = s.lower;
    *out++ = Sum(s.history, written, lower);
  }
  std::size_t left = static_cast<std::size_t>(end - out);
  // Literally up to the draw at entry 0, then in sweeps, then literally.
  if constexpr (Vector::kSse2) {
    if (Vector::InUse() != Vector::Width::Scalar && left > 2 * kLength) {
      std::size_t lead = written;
      Literal(s.history, written, lower, out, lead);
      std::size_t swept = Sse2::Sweeps(s.history, out + lead, left - lead);
      Vector::Count(Vector::Kernel::Reference, Vector::Width::Sse2, swept);
      Vector::Count(Vector::Kernel::Reference, Vector::Width::Scalar, lead);
      assert(written == 0 && lower == kLength - kApart);
      out += lead + swept;
      left -= lead + swept;
    }
  }
  Literal(s.history, written, lower, out, left);
  Vector::Count(Vector::Kernel::Reference, Vector::Width::Scalar, left);
  s.written = static_cast<std::uint16_t>(written);
  s.lower = static_cast<std::uint16_t>(lower);
  assert(Apart(s));
}

// The entry the next draw writes holds the oldest value of the window.
void Skip(State& s, std::uint64_t k) {
  if (k == 0) return;
  Settle(s);
  std::uint16_t next = Before(s.written, 1);
  std::uint16_t w[kLength];
  for (std::uint16_t m = 0; m < kLength; ++m) w[m] = s.history[Before(next, m)];
  Jump::Ahead(w, k);
  next = Before(next, k);
  for (std::uint16_t m = 0; m < kLength; ++m) s.history[Before(next, m)] = w[m];
  s.written = Before(next, kLength - 1);
  s.lower = Before(s.written, kApart);
}

}  // namespace Reference
