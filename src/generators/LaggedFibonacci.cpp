#include "generators/LaggedFibonacci.h"

#include <cstring>

#include "generators/Jump.h"
#include "vector/Vector.h"

namespace LaggedFibonacci {
namespace {

constexpr std::uint32_t kLength = Jump::kLength;

std::uint32_t Down(std::uint32_t k) { return k == 0 ? kLength - 1 : k - 1; }

// The state as a window of its last 55 values, w[0] the oldest: entry next is
// overwritten next, so it holds the oldest, and the entries below it follow.
void ToWindow(const State& s, std::uint16_t* w) {
  for (std::uint32_t k = 0, at = s.next; k < kLength; ++k, at = Down(at)) w[k] = s.ring[at];
}

// The state n draws on from s, holding the window w.
void FromWindow(State& s, const std::uint16_t* w, std::uint64_t n) {
  s.next = Jump::Before(s.next, n);
  s.added = Jump::Before(s.added, n);
  for (std::uint32_t k = 0, at = s.next; k < kLength; ++k, at = Down(at)) s.ring[at] = w[k];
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

void FillVector(State& s, std::uint16_t* out, std::size_t n) {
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

// The generator keeps its own copy of the seeding rule, so that a fault in
// either copy shows in the self-test.
State Seeded(std::uint16_t v) {
  State s;
  std::uint32_t x = v;
  for (std::uint16_t& e : s.ring) {
    x = x * 0xBB40E62Du + 0x11u;
    e = static_cast<std::uint16_t>(x >> 16);
  }
  s.next = 54;
  s.added = 23;
  return s;
}

bool operator==(const State& a, const State& b) {
  return a.next == b.next && a.added == b.added && std::memcmp(a.ring, b.ring, sizeof a.ring) == 0;
}

std::uint16_t Next(State& s) {
  std::uint16_t v = static_cast<std::uint16_t>(s.ring[s.next] + s.ring[s.added]);
  s.ring[s.next] = v;
  s.next = Down(s.next);
  s.added = Down(s.added);
  return v;
}

void FillScalar(State& s, std::uint16_t* out, std::size_t n) {
  for (std::size_t k = 0; k < n; ++k) out[k] = Next(s);
}

void Fill(State& s, std::uint16_t* out, std::size_t n) {
#if defined(DICER_VECTOR)
  FillVector(s, out, n);
#else
  FillScalar(s, out, n);
#endif
}

void Skip(State& s, std::uint64_t k) {
  std::uint16_t w[kLength];
  ToWindow(s, w);
  Jump::Ahead(w, k);
  FromWindow(s, w, k);
}

}  // namespace LaggedFibonacci
