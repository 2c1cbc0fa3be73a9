#include "generators/LaggedFibonacci.h"

#include <algorithm>
#include <cstring>

#include "generators/Jump.h"
#include "vector/Vector.h"

namespace LaggedFibonacci {
namespace {

constexpr std::uint32_t kLength = Jump::kLength;
constexpr std::uint32_t kShortLag = Jump::kShortLag;

std::uint32_t Down(std::uint32_t k) { return k == 0 ? kLength - 1 : k - 1; }

// The state as a window of its last 55 values, w[0] the oldest: entry next is
// overwritten next, so it holds the oldest, and the entries below it follow.
void ToWindow(const State& s, std::uint16_t* w) {
  for (std::uint32_t k = 0, at = s.next; k < kLength; ++k, at = Down(at)) w[k] = s.history[at];
}

// The state n draws on from s, holding the window w.
void FromWindow(State& s, const std::uint16_t* w, std::uint64_t n) {
  s.next = Jump::Before(s.next, n);
  s.added = Jump::Before(s.added, n);
  for (std::uint32_t k = 0, at = s.next; k < kLength; ++k, at = Down(at)) s.history[at] = w[k];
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
    x[kLength + t] = static_cast<std::uint16_t>(x[t] + x[kLength - kShortLag + t]);
    sink(m + t, x[kLength + t]);
  }
  FromWindow(s, x + rest, n);
}

template <typename Sink>
void Scalar(State& s, std::size_t n, Sink& sink) {
  for (std::size_t k = 0; k < n; ++k) sink(k, Draw(s));
  Vector::Count(Vector::Kernel::Generator, Vector::Width::Scalar, n);
}

#if defined(DICER_VECTOR)

using Vector::OneOn;

// The last 56 values stay in seven registers, r0 lane 1 the oldest of the
// window; 24 consecutive values depend on none of each other, so each round
// computes three registers' worth without a load.
constexpr std::size_t kLanes = sizeof(__m128i) / sizeof(std::uint16_t);
constexpr std::size_t kRound = kShortLag;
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
  Vector::Count(Vector::Kernel::Generator, Vector::Width::Sse2, m);
  Vector::Count(Vector::Kernel::Generator, Vector::Width::Scalar, n - m);
}

#endif

// Runs the sink over the next n values on the path in use; s advances
// exactly as by n calls of Draw.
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
  for (std::uint16_t& e : s.history) {
    x = x * 0xBB40E62Du + 0x11u;
    e = static_cast<std::uint16_t>(x >> 16);
  }
  s.next = 54;
  s.added = 23;
  return s;
}

bool operator==(const State& a, const State& b) {
  return a.next == b.next && a.added == b.added &&
         std::memcmp(a.history, b.history, sizeof a.history) == 0;
}

std::uint16_t Draw(State& s) {
  std::uint16_t v = static_cast<std::uint16_t>(s.history[s.next] + s.history[s.added]);
  s.history[s.next] = v;
  s.next = Down(s.next);
  s.added = Down(s.added);
  return v;
}

void DrawsScalar(State& s, std::uint16_t* out, std::size_t n) {
  Store store{out};
  Scalar(s, n, store);
}

void Draws(State& s, std::uint16_t* out, std::size_t n) {
  Store store{out};
  Generate(s, n, store);
}

bool Matches(State& s, const std::uint16_t* words, std::size_t n) {
  Compare compare{words};
  Generate(s, n, compare);
  return !compare.Differs();
}

namespace {

// The words from k to n that follow the rule within the words, 32 at a
// time, up to the 32 that hold the first that breaks it, if any.
#if defined(DICER_VECTOR)
std::size_t FollowingSse2(const std::uint16_t* words, std::size_t k, std::size_t n) {
  auto off = [words](std::size_t i) {
    auto at = [words](std::size_t j) {
      return _mm_loadu_si128(reinterpret_cast<const __m128i*>(words + j));
    };
    return _mm_xor_si128(at(i), _mm_add_epi16(at(i - kShortLag), at(i - kLength)));
  };
  for (; k + 32 <= n; k += 32) {
    __m128i any =
        _mm_or_si128(_mm_or_si128(off(k), off(k + 8)), _mm_or_si128(off(k + 16), off(k + 24)));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(any, _mm_setzero_si128())) != 0xFFFF) break;
  }
  return k;
}
#endif

#if defined(DICER_AVX2)
DICER_TARGET_AVX2 __m256i At(const std::uint16_t* words, std::size_t j) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(words + j));
}

// The bits in which sixteen words from i differ from what the rule gives.
DICER_TARGET_AVX2 __m256i OffRule(const std::uint16_t* words, std::size_t i) {
  return _mm256_xor_si256(At(words, i),
                          _mm256_add_epi16(At(words, i - kShortLag), At(words, i - kLength)));
}

DICER_TARGET_AVX2 std::size_t FollowingAvx2(const std::uint16_t* words, std::size_t k,
                                            std::size_t n) {
  for (; k + 32 <= n; k += 32) {
    if (!_mm256_testz_si256(_mm256_or_si256(OffRule(words, k), OffRule(words, k + 16)),
                            _mm256_set1_epi8(-1))) {
      break;
    }
  }
  return k;
}
#endif

std::size_t FollowingWithin([[maybe_unused]] const std::uint16_t* words, std::size_t k,
                            [[maybe_unused]] std::size_t n) {
  switch (Vector::InUse()) {
#if defined(DICER_AVX2)
    case Vector::Width::Avx2:
      return FollowingAvx2(words, k, n);
#endif
#if defined(DICER_VECTOR)
    case Vector::Width::Sse2:
      return FollowingSse2(words, k, n);
#endif
    default:
      return k;
  }
}

}  // namespace

RuleCheck::RuleCheck(const State& s) { ToWindow(s, window_); }

std::optional<RuleCheck::Break> RuleCheck::Check(std::span<const std::uint16_t> words) {
  const std::size_t n = words.size();
  // The word d before word k, from the window before the words.
  auto before = [&](std::size_t k, std::size_t d) {
    return k >= d ? words[k - d] : window_[kLength + k - d];
  };
  std::size_t k = 0;
  for (std::size_t head = std::min<std::size_t>(n, kLength); k < head; ++k) {
    auto rule = static_cast<std::uint16_t>(before(k, kShortLag) + before(k, kLength));
    if (words[k] != rule) return Break{k, rule};
  }
  const std::size_t head = k;
  k = FollowingWithin(words.data(), k, n);
  Vector::Count(Vector::Kernel::RuleCheck, Vector::InUse(), k - head);
  Vector::Count(Vector::Kernel::RuleCheck, Vector::Width::Scalar, n - k + head);
  for (; k < n; ++k) {
    auto rule = static_cast<std::uint16_t>(words[k - kShortLag] + words[k - kLength]);
    if (words[k] != rule) return Break{k, rule};
  }
  if (n >= kLength) {
    std::memcpy(window_, words.data() + n - kLength, sizeof window_);
  } else {
    std::memmove(window_, window_ + n, (kLength - n) * sizeof window_[0]);
    std::memcpy(window_ + kLength - n, words.data(), n * sizeof window_[0]);
  }
  return std::nullopt;
}

void Skip(State& s, std::uint64_t k) {
  std::uint16_t w[kLength];
  ToWindow(s, w);
  Jump::Ahead(w, k);
  FromWindow(s, w, k);
}

}  // namespace LaggedFibonacci
