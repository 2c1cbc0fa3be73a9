#include "generators/Sse2.h"

#include <emmintrin.h>

namespace Sse2 {
namespace {

constexpr std::size_t kLength = Jump::kLength;
constexpr std::size_t kShortLag = Jump::kShortLag;
constexpr std::size_t kLanes = sizeof(__m128i) / sizeof(std::uint16_t);
static_assert(kLanes == 8, "eight 16-bit values to a register");

// Lanes 1 to 7 of lo, then lane 0 of hi: eight 16-bit values one on, as
// both generators take the values 55 back of a round.
__m128i OneOn(__m128i lo, __m128i hi) {
  return _mm_or_si128(_mm_srli_si128(lo, 2), _mm_slli_si128(hi, 14));
}

__m128i Load(const std::uint16_t* at) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

void Store(std::uint16_t* at, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(at), v); }

// What becomes of a round's values: stored, or compared with words, the
// bits in which values and words differ gathering in apart.
struct Storing {
  std::uint16_t* out;
  void operator()(std::size_t m, __m128i v) const { Store(out + m, v); }
};

struct Comparing {
  const std::uint16_t* words;
  __m128i apart = _mm_setzero_si128();
  void operator()(std::size_t m, __m128i v) {
    apart = _mm_or_si128(apart, _mm_xor_si128(v, Load(words + m)));
  }
  bool Differs() const {
    return _mm_movemask_epi8(_mm_cmpeq_epi8(apart, _mm_setzero_si128())) != 0xFFFF;
  }
};

// The last 56 values stay in seven registers, r0 lane 1 the oldest of the
// window; 24 consecutive values depend on none of each other, so each round
// computes three registers' worth without a load.
constexpr std::size_t kRound = kShortLag;
static_assert(7 * kLanes == kLength + 1, "seven registers hold the window and one value before it");
static_assert(kRound == 3 * kLanes, "a round is three registers");

template <typename Sink>
std::size_t Rounds(Window& w, std::size_t n, Sink& sink) {
  __m128i r[7];
  for (int k = 0; k < 7; ++k) r[k] = _mm_load_si128(reinterpret_cast<const __m128i*>(w.at + 8 * k));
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
  for (int k = 0; k < 7; ++k) _mm_store_si128(reinterpret_cast<__m128i*>(w.at + 8 * k), r[k]);
  return m;
}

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

__m128i Reversed(__m128i v) {
  v = _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2));
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, _MM_SHUFFLE(0, 1, 2, 3)),
                             _MM_SHUFFLE(0, 1, 2, 3));
}

void Put(std::uint16_t* out, __m128i v) { Store(out, Reversed(v)); }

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

}  // namespace

std::size_t Draws(Window& w, std::uint16_t* out, std::size_t n) {
  Storing sink{out};
  return Rounds(w, n, sink);
}

std::size_t Compares(Window& w, const std::uint16_t* words, std::size_t n, bool& differs) {
  // The sink in a local, so that what it gathers can stay in a register.
  Comparing sink{words};
  std::size_t m = Rounds(w, n, sink);
  differs = sink.Differs();
  return m;
}

std::size_t Sweeps(std::uint16_t (&history)[kLength], std::uint16_t* out, std::size_t n) {
  Sweeping h;
  for (int k = 0; k < 7; ++k) h.at[k] = Load(history + kFrom[k]);
  std::size_t done = 0;
  for (; done + kLength <= n; done += kLength) Sweep(h, out + done);
  for (int k = 0; k < 7; ++k) Store(history + kFrom[k], h.at[k]);
  return done;
}

}  // namespace Sse2
