#include "generators/LaggedFibonacci.h"

#include <algorithm>
#include <cstring>

#include "generators/Avx512.h"
#include "generators/Jump.h"
#include "generators/Sse2.h"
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

// What becomes of the values one at a time: stored at their place m, or
// compared with words, the bits in which values and words differ
// gathering in apart, all zero where every value is its word.
struct Store {
  std::uint16_t* out;
  void operator()(std::size_t m, std::uint16_t v) const { out[m] = v; }
};

struct Compare {
  const std::uint16_t* words;
  std::uint16_t apart = 0;
  void operator()(std::size_t m, std::uint16_t v) { apart |= words[m] ^ v; }
};

// The sink in a local, so that what it gathers can stay in a register:
// the draws' stores into the history could otherwise alias it.
template <typename Sink>
void Scalar(State& s, std::size_t n, Sink& to) {
  Sink sink = to;
  for (std::size_t k = 0; k < n; ++k) sink(k, Draw(s));
  to = sink;
  Vector::Count(Vector::Kernel::Generator, Vector::Width::Scalar, n);
}

// The next n values through the sink: on a vector path in whole rounds
// first, which rounds(path, w) makes from the window w on the path (SSE2's
// or AVX-512's: AVX2 has none of its own) and counts, then one at a time
// from the window it leaves; the state then holds the window n draws on.
template <typename Sink, typename Rounds>
void Generate(State& s, std::size_t n, Sink& sink, Rounds rounds) {
  if (Vector::InUse() == Vector::Width::Scalar) return Scalar(s, n, sink);
  const Vector::Width path =
      Vector::InUse() == Vector::Width::Avx512 ? Vector::Width::Avx512 : Vector::Width::Sse2;
  Sse2::Window w{};
  std::uint16_t* x = w.at + 1;
  ToWindow(s, x);
  const std::size_t m = rounds(path, w);
  for (std::size_t t = 0; t < n - m; ++t) {
    x[kLength + t] = static_cast<std::uint16_t>(x[t] + x[kLength - kShortLag + t]);
    sink(m + t, x[kLength + t]);
  }
  FromWindow(s, x + (n - m), n);
  Vector::Count(Vector::Kernel::Generator, path, m);
  Vector::Count(Vector::Kernel::Generator, Vector::Width::Scalar, n - m);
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
  s.next = kLength - 1;
  s.added = kShortLag - 1;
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
  if constexpr (Vector::kSse2) {
    Generate(s, n, store, [out, n](Vector::Width path, Sse2::Window& w) {
      if constexpr (Vector::kAvx512) {
        if (path == Vector::Width::Avx512) return Avx512::Draws(w, out, n);
      }
      return Sse2::Draws(w, out, n);
    });
  } else {
    Scalar(s, n, store);
  }
}

bool Matches(State& s, const std::uint16_t* words, std::size_t n) {
  Compare compare{words};
  bool differs = false;
  if constexpr (Vector::kSse2) {
    Generate(s, n, compare, [words, n, &differs](Vector::Width path, Sse2::Window& w) {
      if constexpr (Vector::kAvx512) {
        if (path == Vector::Width::Avx512) return Avx512::Compares(w, words, n, differs);
      }
      return Sse2::Compares(w, words, n, differs);
    });
  } else {
    Scalar(s, n, compare);
  }
  return !differs && compare.apart == 0;
}

std::array<std::uint16_t, Jump::kLength> WindowOf(const State& s) {
  std::array<std::uint16_t, Jump::kLength> w;
  ToWindow(s, w.data());
  return w;
}

void Skip(State& s, std::uint64_t k) {
  std::uint16_t w[kLength];
  ToWindow(s, w);
  Jump::Ahead(w, k);
  FromWindow(s, w, k);
}

}  // namespace LaggedFibonacci
