// The hot loops of a run, in the product's code beside the literal form of
// the same work: one generator call per value, a division per probe.
// Items per second count draws or probes; run pinned (taskset -c 0) for the
// one-core figures.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "check/Tally.h"
#include "generators/LaggedFibonacci.h"
#include "generators/Reference.h"
#include "generators/Rule.h"
#include "identify/Identify.h"
#include "identify/Linear.h"
#include "vector/Vector.h"

namespace {

constexpr std::size_t kBlock = 4096;

namespace LF = LaggedFibonacci;

LF::State Seeded() { return LF::Seeded(12345); }

// One literal draw reduced to the range, as the literal build draws.
std::uint16_t Card(LF::State& s, std::uint16_t range) {
  std::uint16_t v = LF::Draw(s);
  return range == 0 ? v : static_cast<std::uint16_t>(v % range);
}

// The block fill and the comparison as it generates, on each path, by
// its width: 0 scalar, 1 SSE2, 2 AVX2, 3 AVX-512.
void BM_Fill(benchmark::State& state) {
  Vector::Use(static_cast<Vector::Width>(state.range(0)));
  LF::State s = Seeded();
  std::vector<std::uint16_t> out(kBlock);
  for (auto _ : state) {
    LF::Draws(s, out.data(), out.size());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_Fill)->DenseRange(0, static_cast<int>(Vector::Widest()));

void BM_Matches(benchmark::State& state) {
  Vector::Use(static_cast<Vector::Width>(state.range(0)));
  LF::State s = Seeded();
  std::vector<std::uint16_t> words(kBlock);
  for (auto _ : state) {
    LF::State t = s;
    LF::Draws(t, words.data(), words.size());
    benchmark::DoNotOptimize(LF::Matches(s, words.data(), words.size()));
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_Matches)->DenseRange(0, static_cast<int>(Vector::Widest()));

// The verification's check of one read's words (256 KiB, in the
// second-level cache), held to the generator's rule on each path.
void BM_RuleCheck(benchmark::State& state) {
  Vector::Use(static_cast<Vector::Width>(state.range(0)));
  const LF::State start = Seeded();
  LF::State s = start;
  std::vector<std::uint16_t> words(128 * 1024);
  LF::Draws(s, words.data(), words.size());
  for (auto _ : state) {
    Rules::Check<std::uint16_t> check(LF::kRule, LF::WindowOf(start));
    benchmark::DoNotOptimize(check.Next(words));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(words.size()));
}
BENCHMARK(BM_RuleCheck)->DenseRange(0, static_cast<int>(Vector::Widest()));

// One read's words (256 KiB) held to a rule of the family on each path:
// add,3,31,31,loose in 32-bit words (the low bit of add,3,31,32 dropped),
// sub,5,12,48,carry in 64-bit words (the C++ library's ranlux48_base) and
// add,273,607,64.
template <typename Word>
std::vector<Word> FamilyWords(const Rules::Rule& r) {
  std::mt19937_64 random(7);
  std::vector<std::uint64_t> x(r.longLag);
  for (std::uint64_t& v : x) v = random() & Rules::MaskOf(r);
  std::uint64_t borrow = 0;
  while (x.size() < 256 * 1024 / sizeof(Word)) {
    const std::uint64_t a = x[x.size() - r.shortLag], b = x[x.size() - r.longLag];
    if (r.kind == Rules::Kind::Carry) {
      x.push_back((a - b - borrow) & Rules::MaskOf(r));
      borrow = a < b + borrow;
    } else {
      x.push_back((a + b + (r.kind == Rules::Kind::Loose ? random() & 1 : 0)) & Rules::MaskOf(r));
    }
  }
  return std::vector<Word>(x.begin(), x.end());
}

template <typename Word>
void CheckFamily(benchmark::State& state, const char* text) {
  Vector::Use(static_cast<Vector::Width>(state.range(0)));
  const Rules::Rule rule = *Rules::Parse(text);
  const std::vector<Word> words = FamilyWords<Word>(rule);
  for (auto _ : state) {
    Rules::Check<Word> check(rule);
    benchmark::DoNotOptimize(check.Next(words));
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<std::int64_t>(words.size() * sizeof(Word)));
}
void BM_LooseRule(benchmark::State& state) {
  CheckFamily<std::uint32_t>(state, "add,3,31,31,loose");
}
void BM_CarryRule(benchmark::State& state) {
  CheckFamily<std::uint64_t>(state, "sub,5,12,48,carry");
}
void BM_WideRule(benchmark::State& state) { CheckFamily<std::uint64_t>(state, "add,273,607,64"); }
BENCHMARK(BM_LooseRule)->DenseRange(0, static_cast<int>(Vector::Widest()));
BENCHMARK(BM_CarryRule)->DenseRange(0, static_cast<int>(Vector::Widest()));
BENCHMARK(BM_WideRule)->DenseRange(0, static_cast<int>(Vector::Widest()));

void BM_LiteralCard(benchmark::State& state) {
  LF::State s = Seeded();
  for (auto _ : state) benchmark::DoNotOptimize(Card(s, 0));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LiteralCard);

// The self-test per draw: a block of the reference, drawn literally, against
// the block fill.
void BM_SelfTestBlock(benchmark::State& state) {
  Reference::State ref = Reference::Unseeded();
  LF::State gen = Seeded();
  std::vector<std::uint16_t> a(kBlock), b(kBlock);
  for (auto _ : state) {
    Reference::Draws(ref, a.data(), kBlock);
    LF::Draws(gen, b.data(), kBlock);
    benchmark::DoNotOptimize(a == b);
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_SelfTestBlock);

void BM_LiteralSelfTest(benchmark::State& state) {
  Reference::State ref = Reference::Unseeded();
  LF::State gen = Seeded();
  for (auto _ : state) benchmark::DoNotOptimize(Reference::Draw(ref) == Card(gen, 0));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LiteralSelfTest);

// The check per probe on every core the process may use, for the default
// classes and for a reduced range.
void BM_Count(benchmark::State& state) {
  LF::State g = Seeded();
  constexpr std::uint32_t kProbes = 1u << 24;
  auto rng = static_cast<std::uint32_t>(state.range(0));
  auto cls = static_cast<std::uint32_t>(state.range(1));
  for (auto _ : state) {
    Tally::ClassTable t = *Tally::OfGenerator(*Classes::LayOut(rng, cls), g, kProbes);
    benchmark::DoNotOptimize(t.counts);
  }
  state.SetItemsProcessed(state.iterations() * kProbes);
}
BENCHMARK(BM_Count)->Args({65536, 17})->Args({1000, 7})->UseRealTime();

void BM_LiteralCount(benchmark::State& state) {
  LF::State g = Seeded();
  std::uint32_t probes[Classes::kMaxClasses] = {};
  auto rng = static_cast<std::uint16_t>(state.range(0) % 65536);
  std::uint32_t w = static_cast<std::uint32_t>(state.range(0) / state.range(1));
  benchmark::DoNotOptimize(w);
  for (auto _ : state) ++probes[Card(g, rng) / w];
  benchmark::DoNotOptimize(probes);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LiteralCount)->Args({65536, 17})->Args({1000, 7});

// The identification of a million words of 16, 32 or 64 bits that follow
// no rule and have no linear bit (the worst case: the whole search, every
// bit's view), in real time, as the linear view takes every core: the aim
// is a second and a half at most.
void BM_Identify(benchmark::State& state) {
  const auto bits = static_cast<std::uint32_t>(state.range(0));
  std::mt19937_64 random(1);
  std::vector<std::uint64_t> words(1000000);
  for (std::uint64_t& w : words) w = bits == 64 ? random() : random() >> (64 - bits);
  for (auto _ : state) {
    Identify::Identification id = Identify::Of(words);
    benchmark::DoNotOptimize(id.view);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(words.size()));
}
BENCHMARK(BM_Identify)->Arg(16)->Arg(32)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime();

// The linear view of every bit of random 64-bit words, as many of them as
// given up to the bits it takes, on every core (real time): the aim is a
// second at most for a million words.
void BM_LinearView(benchmark::State& state) {
  std::mt19937_64 random(2);
  std::vector<std::uint64_t> words(static_cast<std::size_t>(state.range(0)));
  for (std::uint64_t& w : words) w = random();
  const std::size_t n = std::min(words.size(), Identify::kLinearBits);
  for (auto _ : state) {
    std::vector<Linear::Recurrence> each = Linear::ShortestOfEach(words, 64, n);
    benchmark::DoNotOptimize(each.data());
  }
}
BENCHMARK(BM_LinearView)
    ->Arg(40000)
    ->Arg(200000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
