#include "process/Parallel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <vector>

#include "platform/FakePlatform.h"

namespace {

// The chunks of any split follow each other without a gap or an overlap,
// cover every draw, and differ in length by at most one.
TEST(ParallelTest, ChunksCoverTheDrawsInOrder) {
  for (std::uint64_t draws : {0ull, 1ull, 63ull, 64ull, 33554432ull, 4294967295ull}) {
    for (std::uint32_t threads : {1u, 2u, 7u, 64u}) {
      std::uint64_t next = 0, shortest = ~0ull, longest = 0;
      for (std::uint32_t c = 0; c < threads; ++c) {
        Parallel::Chunk chunk = Parallel::ChunkOf(draws, threads, c);
        EXPECT_EQ(chunk.from, next) << draws << " in " << threads;
        next = chunk.from + chunk.count;
        shortest = std::min(shortest, chunk.count);
        longest = std::max(longest, chunk.count);
      }
      EXPECT_EQ(next, draws) << draws << " in " << threads;
      EXPECT_LE(longest - shortest, 1u) << draws << " in " << threads;
    }
  }
}

TEST(ParallelTest, ThreadsPayForTheirDrawsAndKeepToTheProcessors) {
  Fake::Scope fake;
  Fake::SetProcessorCount(200);
  EXPECT_EQ(Parallel::Threads(0), 1u);
  EXPECT_EQ(Parallel::Threads((1u << 20) - 1), 1u) << "too few draws for a second thread";
  EXPECT_EQ(Parallel::Threads(3u << 20), 3u);
  EXPECT_EQ(Parallel::Threads(4294967295u), Parallel::kMaxThreads);
  Fake::SetProcessorCount(5);
  EXPECT_EQ(Parallel::Threads(4294967295u), 5u);
}

// One chunk a thread, or for many draws many a thread, taken from a
// shared counter: every chunk runs once, with its own part, and the
// chunks follow each other in the parts' order.
TEST(ParallelTest, EveryPartRunsOnceWithItsOwnChunk) {
  Fake::Scope fake;
  Fake::SetProcessorCount(8);
  struct Part {
    std::uint64_t from, count;
    int runs;
  };
  struct Case {
    std::uint64_t draws;
    std::uint32_t parts;
  };
  for (const Case& c : {Case{8u << 20, 8}, Case{15u << 24, 15}, Case{4294967295u, 128}}) {
    std::atomic<int> calls{0};
    auto parts = Parallel::InChunks<Part>(c.draws, [&calls](Part& p, Parallel::Chunk chunk) {
      p.from = chunk.from;
      p.count = chunk.count;
      ++p.runs;
      ++calls;
    });
    ASSERT_EQ(parts.count, c.parts) << c.draws;
    EXPECT_EQ(calls, static_cast<int>(c.parts));
    std::uint64_t next = 0;
    for (std::uint32_t k = 0; k < parts.count; ++k) {
      EXPECT_EQ(parts.part[k].runs, 1);
      EXPECT_EQ(parts.part[k].from, next);
      next += parts.part[k].count;
    }
    EXPECT_EQ(next, c.draws);
  }
}

}  // namespace
