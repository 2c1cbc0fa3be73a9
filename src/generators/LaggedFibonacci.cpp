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

// What becomes of the values a block makes: a sink takes them a vector or
// a value at a time, at their place m in the block.
struct Store {
  std::uint16_t* out;
  void operator()(std::size_t m, std::uint16_t v) const { out[m] = v; }
#if defined(DICER_VECTOR)
  void operator()(std::size_t m, __m128i v) const {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + m), v);
  }
#endif
};

// Compares the values with words, without storing them: the bits in
// which values and words differ gather in apart and narrow, all zero where
// every value is its word.
struct Compare {
  const std::uint16_t* words;
  std::uint16_t apart = 0;
  void operator()(std::size_t m, std::uint16_t v) { apart |= words[m] ^ v; }
#if defined(DICER_VECTOR)
  __m128i narrow = _mm_setzero_si128();
  void operator()(std::size_t m, __m128i v) {
    __m128i read = _mm_loadu_si128(reinterpret_cast<const __m128i*>(words + m));
    narrow = _mm_or_si128(narrow, _mm_xor_si128(v, read));
  }
#endif
  bool Differs() const {
#if defined(DICER_VECTOR)
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(narrow, _mm_setzero_si128())) != 0xFFFF) return true;
#endif
    return apart != 0;
  }
};

// The values after a block's whole vectors, one at a time, from x, which
// holds the window of 55 after them from x[0] on and room for the rest;
// the state then holds the window n draws on.
template <typename Sink>
void Rest(State& s, std::uint16_t* x, std::size_t m, std::size_t n, Sink& sink) {
  std::size_t rest = n - m;
  for (std::size_t t = 0; t < rest; ++t) {
    x[kLength + t] = static_cast<std::uint16_t>(x[t] + x[31 + t]);
    sink(m + t, x[kLength + t]);
  }
  FromWindow(s, x + rest, n);
}

template <typename Sink>
void Scalar(State& s, std::size_t n, Sink& sink) {
  for (std::size_t k = 0; k < n; ++k) sink(k, Next(s));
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

template <typename Sink>
void Sse2(State& s, std::size_t n, Sink& to) {
  // The sink in a local, so that what it gathers can stay in registers.
  Sink sink = to;
  alignas(16) std::uint16_t x[1 + kLength + kRound] = {};
  ToWindow(s, x + 1);
  __m128i r[7];
  for (int k = 0; k < 7; ++k) r[k] = _mm_load_si128(reinterpret_cast<const __m128i*>(x + 8 * k));
  std::size_t m = 0;
  for (; m + kRound <= n; m += kRound) {
    __m128i n0 = _mm_add_epi16(OneOn(r[0], r[1]), r[4]);
    __m128i n1 = _mm_add_epi16(OneOn(r[1], r[2]), r[5]);
    __m128i n2 = _mm_add_epi16(OneOn(r[2], r[3]), r[6]);
    sink(m, n0);
    sink(m + 8, n1);
    sink(m + 16, n2);
    r[0] = r[3];
    r[1] = r[4];
    r[2] = r[5];
    r[3] = r[6];
    r[4] = n0;
    r[5] = n1;
    r[6] = n2;
  }
  for (int k = 0; k < 7; ++k) _mm_store_si128(reinterpret_cast<__m128i*>(x + 8 * k), r[k]);
  Rest(s, x + 1, m, n, sink);
  to = sink;
}

#endif

// Runs the sink over the next n values on the path in use; s advances
// exactly as by n calls of Next.
template <typename Sink>
void Generate(State& s, std::size_t n, Sink& sink) {
#if defined(DICER_VECTOR)
  if (Vector::InUse() != Vector::Width::Scalar) return Sse2(s, n, sink);
#endif
  Scalar(s, n, sink);
}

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
  Store store{out};
  Scalar(s, n, store);
}

void Fill(State& s, std::uint16_t* out, std::size_t n) {
  Store store{out};
  Generate(s, n, store);
}

bool Matches(State& s, const std::uint16_t* words, std::size_t n) {
  Compare compare{words};
  Generate(s, n, compare);
  return !compare.Differs();
}

void Skip(State& s, std::uint64_t k) {
  std::uint16_t w[kLength];
  ToWindow(s, w);
  Jump::Ahead(w, k);
  FromWindow(s, w, k);
}

}  // namespace LaggedFibonacci
