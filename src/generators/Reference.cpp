#include "generators/Reference.h"

#include <cassert>
#include <cstring>

#include "generators/Jump.h"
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
  s.written = 54;
  s.lower = 23;
  SeedHistory(s.history, v);
}

// The stepping of a seeded reference's pointers before each draw. The
// pointers are kept as machine words while drawing; the wraps come once in
// 55 draws.
inline void Step(std::size_t& written, std::size_t& lower) {
  if (written == 0) [[unlikely]] {
    written = 54;
    --lower;
  } else {
    --written;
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

bool NeverSeeded(const State& s) { return s.written == 0 && s.lower == 0; }

// A seeded reference's lower pointer is 31 entries behind the one it
// writes, 55 - 24: every step moves both, and their wraps keep the gap.
static_assert(kApart == 31);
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
  s.lower = 24;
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

#if defined(DICER_VECTOR)

// A sweep is the 55 draws from entry 54 down to entry 0, which a seeded
// reference makes between two draws at entry 0. Entry e adds entry e - 31
// for e from 54 to 31, entries the sweep writes only later, and entry
// e + 24 from 30 down, which it has written already; so eight entries that
// lie side by side are drawn at once in seven steps, the last of which
// draws entries 0 to 6. The history stays in registers from sweep to
// sweep, eight entries from 0, 7, 15, 23, 31, 39 and 47 (entry 7 twice);
// a draw's values run down the history, and go out the other way round.
struct Sweeping {
  __m128i at[7];
};
constexpr int kFrom[7] = {0, 7, 15, 23, 31, 39, 47};

using Vector::OneOn;

__m128i Reversed(__m128i v) {
  v = _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2));
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, _MM_SHUFFLE(0, 1, 2, 3)),
                             _MM_SHUFFLE(0, 1, 2, 3));
}

void Put(std::uint16_t* out, __m128i v) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), Reversed(v));
}

void Sweep(Sweeping& h, std::uint16_t* out) {
  __m128i* at = h.at;
  __m128i e47 = _mm_add_epi16(at[6], OneOn(at[2], at[3]));  // 47..54 add 16..23
  __m128i e39 = _mm_add_epi16(at[5], OneOn(at[1], at[2]));  // 39..46 add 8..15
  __m128i e31 = _mm_add_epi16(at[4], at[0]);                // 31..38 add 0..7
  __m128i e23 = _mm_add_epi16(at[3], e47);                  // 23..30 add 47..54
  __m128i e15 = _mm_add_epi16(at[2], e39);                  // 15..22 add 39..46
  __m128i e7 = _mm_add_epi16(at[1], e31);                   // 7..14 add 31..38
  __m128i e0 = _mm_add_epi16(at[0], OneOn(e23, e31));       // 0..6 add 24..30
  // Lane 7 of e0 is entry 7, as drawn in e7.
  const __m128i low7 = _mm_srli_si128(_mm_set1_epi16(-1), 2);
  e0 = _mm_or_si128(_mm_and_si128(e0, low7), _mm_slli_si128(e7, 14));
  Put(out, e47);
  Put(out + 8, e39);
  Put(out + 16, e31);
  Put(out + 24, e23);
  Put(out + 32, e15);
  Put(out + 40, e7);
  Put(out + 47, e0);
  h = Sweeping{{e0, e7, e15, e23, e31, e39, e47}};
}

// Draws n - n mod 55 values in whole sweeps; the pointers are where a
// sweep starts from and ends, at entry 0, and stay there.
std::size_t Sweeps(std::uint16_t (&history)[kLength], std::uint16_t* out, std::size_t n) {
  Sweeping h;
  for (int k = 0; k < 7; ++k) {
    h.at[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(history + kFrom[k]));
  }
  std::size_t done = 0;
  for (; done + kLength <= n; done += kLength) Sweep(h, out + done);
  for (int k = 0; k < 7; ++k) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(history + kFrom[k]), h.at[k]);
  }
  return done;
}

#endif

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
#if defined(DICER_VECTOR)
  // Literally up to the draw at entry 0, then in sweeps, then literally.
  if (Vector::InUse() != Vector::Width::Scalar && left > 2 * kLength) {
    std::size_t lead = written;
    Literal(s.history, written, lower, out, lead);
    std::size_t swept = Sweeps(s.history, out + lead, left - lead);
    Vector::Count(Vector::Kernel::Reference, Vector::Width::Sse2, swept);
    Vector::Count(Vector::Kernel::Reference, Vector::Width::Scalar, lead);
    assert(written == 0 && lower == 24);
    out += lead + swept;
    left -= lead + swept;
  }
#endif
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
