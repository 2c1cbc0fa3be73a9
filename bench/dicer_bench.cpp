// Throughput of the generators and of the sampling step of the check.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "generators/RNG.h"
#include "generators/RandLib.h"

namespace {

void BM_RNGCardFullRange(benchmark::State& state) {
  RNG::SetSeed(12345);
  for (auto _ : state) benchmark::DoNotOptimize(RNG::Card(0));
}
BENCHMARK(BM_RNGCardFullRange);

void BM_RNGCardReduced(benchmark::State& state) {
  RNG::SetSeed(12345);
  for (auto _ : state) benchmark::DoNotOptimize(RNG::Card(1000));
}
BENCHMARK(BM_RNGCardReduced);

void BM_RandLibRandom(benchmark::State& state) {
  RandLib::Init();
  for (auto _ : state) benchmark::DoNotOptimize(RandLib::RANDOM(0));
}
BENCHMARK(BM_RandLibRandom);

// One probe of the check: a draw, its class by division, a count.
void BM_SampleByDivision(benchmark::State& state) {
  RNG::SetSeed(12345);
  std::uint32_t prbs[512] = {};
  std::uint32_t w = static_cast<std::uint32_t>(state.range(0));
  benchmark::DoNotOptimize(w);
  for (auto _ : state) ++prbs[RNG::Card(0) / w];
  benchmark::DoNotOptimize(prbs);
}
BENCHMARK(BM_SampleByDivision)->Arg(3855)->Arg(257);

// The same with the division replaced by a multiplication with the
// reciprocal, exact for 16-bit values.
void BM_SampleByReciprocal(benchmark::State& state) {
  RNG::SetSeed(12345);
  std::uint32_t prbs[512] = {};
  std::uint64_t m = (std::uint64_t{1} << 32) / static_cast<std::uint64_t>(state.range(0)) + 1;
  benchmark::DoNotOptimize(m);
  for (auto _ : state) ++prbs[(RNG::Card(0) * m) >> 32];
  benchmark::DoNotOptimize(prbs);
}
BENCHMARK(BM_SampleByReciprocal)->Arg(3855)->Arg(257);

}  // namespace

BENCHMARK_MAIN();
