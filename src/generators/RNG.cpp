#include "generators/RNG.h"

#include <cstring>

#include "generators/Jump.h"
#include "generators/Vector.h"

namespace RNG {
namespace {

constexpr std::uint32_t kLength = Jump::kLength;

bool initialised = false;
TState h;

std::uint32_t Down(std::uint32_t k) { return k == 0 ? kLength - 1 : k - 1; }

// The state as a window of its last 55 values, w[0] the oldest: entry i is
// overwritten next, so it holds the oldest, and the entries below it follow.
void ToWindow(const TState& s, std::uint16_t* w) {
  for (std::uint32_t k = 0, at = s.i; k < kLength; ++k, at = Down(at)) w[k] = s.d[at];
}

// The state n draws on from s, holding the window w.
void FromWindow(TState& s, const std::uint16_t* w, std::uint64_t n) {
  s.i = Jump::Before(s.i, n);
  s.j = Jump::Before(s.j, n);
  for (std::uint32_t k = 0, at = s.i; k < kLength; ++k, at = Down(at)) s.d[at] = w[k];
}

#if defined(DICER_VECTOR)

// Lanes 1 to 7 of lo, then lane 0 of hi: eight consecutive values one on.
__m128i OneOn(__m128i lo, __m128i hi) {
  return _mm_or_si128(_mm_srli_si128(lo, 2), _mm_slli_si128(hi, 14));
}

// The last 56 values stay in seven registers, r0 lane 1 the oldest of the
// window; 24 consecutive values depend on none of each other, so each round
// computes three registers' worth without a load.
constexpr std::size_t kLanes = sizeof(__m128i) / sizeof(std::uint16_t);
constexpr std::size_t kRound = 24;  // the shorter lag
static_assert(kLanes == 8, "eight 16-bit values to a register");
static_assert(7 * kLanes == kLength + 1, "seven registers hold the window and one value before it");
static_assert(kRound == 3 * kLanes, "a round is three registers");

void FillVector(TState& s, std::uint16_t* out, std::size_t n) {
  alignas(16) std::uint16_t x[1 + kLength + 24] = {};
  ToWindow(s, x + 1);
  __m128i r[7];
  for (int k = 0; k < 7; ++k) r[k] = _mm_load_si128(reinterpret_cast<const __m128i*>(x + 8 * k));
  std::size_t m = 0;
  for (; m + 24 <= n; m += 24) {
    __m128i n0 = _mm_add_epi16(OneOn(r[0], r[1]), r[4]);
    __m128i n1 = _mm_add_epi16(OneOn(r[1], r[2]), r[5]);
    __m128i n2 = _mm_add_epi16(OneOn(r[2], r[3]), r[6]);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + m), n0);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + m + 8), n1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + m + 16), n2);
    r[0] = r[3];
    r[1] = r[4];
    r[2] = r[5];
    r[3] = r[6];
    r[4] = n0;
    r[5] = n1;
    r[6] = n2;
  }
  for (int k = 0; k < 7; ++k) _mm_store_si128(reinterpret_cast<__m128i*>(x + 8 * k), r[k]);
  // x[1] to x[55] are the window after m draws; the rest one at a time.
  std::size_t rest = n - m;
  for (std::size_t t = 0; t < rest; ++t) {
    x[1 + kLength + t] = static_cast<std::uint16_t>(x[1 + t] + x[1 + 31 + t]);
    out[m + t] = x[1 + kLength + t];
  }
  FromWindow(s, x + 1 + rest, n);
}

#endif

}  // namespace

void Init() {
  if (initialised) return;
  initialised = true;
  SetSeed(12345);
}

std::uint16_t Card(std::uint16_t rng) {
  std::uint16_t s = Next(h);
  return rng == 0 ? s : static_cast<std::uint16_t>(s % rng);
}

// The generator keeps its own copy of the seeding rule, so that a fault in
// either copy shows in the self-test.
void SetSeed(std::uint16_t v) {
  std::uint32_t x = v;
  for (std::uint16_t& e : h.d) {
    x = x * 0xBB40E62Du + 0x11u;
    e = static_cast<std::uint16_t>(x >> 16);
  }
  h.i = 54;
  h.j = 23;
}

bool operator==(const TState& a, const TState& b) {
  return a.i == b.i && a.j == b.j && std::memcmp(a.d, b.d, sizeof a.d) == 0;
}

TState State() { return h; }

void SetState(const TState& s) { h = s; }

std::uint16_t Next(TState& s) {
  std::uint16_t v = static_cast<std::uint16_t>(s.d[s.i] + s.d[s.j]);
  s.d[s.i] = v;
  s.i = Down(s.i);
  s.j = Down(s.j);
  return v;
}

void FillScalar(TState& s, std::uint16_t* out, std::size_t n) {
  for (std::size_t k = 0; k < n; ++k) out[k] = Next(s);
}

void Fill(TState& s, std::uint16_t* out, std::size_t n) {
#if defined(DICER_VECTOR)
  FillVector(s, out, n);
#else
  FillScalar(s, out, n);
#endif
}

void Skip(TState& s, std::uint64_t k) {
  std::uint16_t w[kLength];
  ToWindow(s, w);
  Jump::Ahead(w, k);
  FromWindow(s, w, k);
}

}  // namespace RNG
