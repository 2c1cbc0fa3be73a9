// The hot loops of a run, in the product's code beside the literal form of
// the same work: one generator call per value, a division per probe.
// Items per second count draws or probes; run pinned (taskset -c 0) for the
// one-core figures.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "generators/RNG.h"
#include "generators/RandLib.h"
#include "testbed/dicer.h"

namespace {

constexpr std::size_t kBlock = 4096;

RNG::TState Seeded() {
  RNG::SetSeed(12345);
  return RNG::State();
}

void BM_FillVector(benchmark::State& state) {
  RNG::TState s = Seeded();
  std::vector<std::uint16_t> out(kBlock);
  for (auto _ : state) {
    RNG::Fill(s, out.data(), out.size());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_FillVector);

void BM_FillScalar(benchmark::State& state) {
  RNG::TState s = Seeded();
  std::vector<std::uint16_t> out(kBlock);
  for (auto _ : state) {
    RNG::FillScalar(s, out.data(), out.size());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_FillScalar);

void BM_LiteralCard(benchmark::State& state) {
  RNG::SetSeed(12345);
  for (auto _ : state) benchmark::DoNotOptimize(RNG::Card(0));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LiteralCard);

// The self-test per draw: a block of the reference, drawn literally, against
// the block fill.
void BM_SelfTestBlock(benchmark::State& state) {
  RandLib::TState ref = RandLib::State();
  RNG::TState gen = Seeded();
  std::vector<std::uint16_t> a(kBlock), b(kBlock);
  for (auto _ : state) {
    RandLib::Draws(ref, a.data(), kBlock);
    RNG::Fill(gen, b.data(), kBlock);
    benchmark::DoNotOptimize(a == b);
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_SelfTestBlock);

void BM_LiteralSelfTest(benchmark::State& state) {
  RandLib::TState ref = RandLib::State();
  RNG::SetSeed(12345);
  for (auto _ : state) benchmark::DoNotOptimize(RandLib::Draw(ref) == RNG::Card(0));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LiteralSelfTest);

// The check per probe on every core the process may use, for the default
// classes and for a reduced range.
void BM_Count(benchmark::State& state) {
  RNG::SetSeed(12345);
  dicer::TTable t;
  constexpr std::uint32_t kProbes = 1u << 24;
  auto rng = static_cast<std::uint32_t>(state.range(0));
  auto cls = static_cast<std::uint32_t>(state.range(1));
  for (auto _ : state) {
    dicer::Count(t, kProbes, rng, cls);
    benchmark::DoNotOptimize(t.prbs);
  }
  state.SetItemsProcessed(state.iterations() * kProbes);
}
BENCHMARK(BM_Count)->Args({65536, 17})->Args({1000, 7})->UseRealTime();

void BM_LiteralCount(benchmark::State& state) {
  RNG::SetSeed(12345);
  std::uint32_t prbs[dicer::kMaxClasses] = {};
  auto rng = static_cast<std::uint16_t>(state.range(0) % 65536);
  std::uint32_t w = static_cast<std::uint32_t>(state.range(0) / state.range(1));
  benchmark::DoNotOptimize(w);
  for (auto _ : state) ++prbs[RNG::Card(rng) / w];
  benchmark::DoNotOptimize(prbs);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LiteralCount)->Args({65536, 17})->Args({1000, 7});

}  // namespace

BENCHMARK_MAIN();
