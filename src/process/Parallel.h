// The draws of a run split over the processors: each thread takes chunks
// of consecutive draws, from generator states jumped ahead to their first
// draw, and the end of each chunk confirms the jump that started the next,
// so that a wrong jump cannot pass unseen.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

#include "process/Exit.h"

namespace Parallel {

constexpr std::uint32_t kMaxThreads = 64;

// Draws from to from + count - 1 of a run, counted from 0.
struct Chunk {
  std::uint64_t from;
  std::uint64_t count;
};

// As many threads as pay for the draws, at most one per processor.
std::uint32_t Threads(std::uint64_t draws);

// Chunk c of the draws split in as many chunks as given, their lengths
// one apart at most.
Chunk ChunkOf(std::uint64_t draws, std::uint32_t chunks, std::uint32_t c);

// Runs work(c) for every c below threads, each on a thread of its own where
// one can be started, else on the calling thread. Signals stay with the
// thread that waits for them: new threads inherit the blocked mask.
template <typename Work>
void Each(std::uint32_t threads, Work work) {
  std::thread started[kMaxThreads];
  for (std::uint32_t c = 1; c < threads; ++c) {
    try {
      started[c] = std::thread(work, c);
    } catch (...) {
      // Too few resources for another thread: the chunk runs below.
    }
  }
  work(0);
  for (std::uint32_t c = 1; c < threads; ++c) {
    if (started[c].joinable()) {
      started[c].join();
    } else {
      work(c);
    }
  }
}

// The earliest place in a file, as a word counted from its start, at which
// a thread has found what ends the work, a difference or a refusal: the
// parts that begin beyond it stop between reads, as nothing they could
// find would come first.
class Earliest {
 public:
  void Found(std::uint64_t at) {
    std::uint64_t now = at_.load(std::memory_order_relaxed);
    while (at < now && !at_.compare_exchange_weak(now, at, std::memory_order_relaxed)) {
    }
  }
  // Whether something was found before word `at`.
  bool Before(std::uint64_t at) const { return at_.load(std::memory_order_relaxed) < at; }

 private:
  std::atomic<std::uint64_t> at_{~std::uint64_t{0}};
};

// The parts of a chunked run, one a chunk, in the order of the draws.
template <typename Part>
struct Parts {
  std::unique_ptr<Part[]> part;
  std::uint32_t count;
};

// The chunks of the draws: one a thread, or for many draws up to
// kChunksPerThread a thread, each at least kChunkDraws long, that the
// threads take one after another from a shared counter. A thread that the
// machine runs slower then takes fewer, and the others do not wait for it
// at the end; a chunk's jump costs microseconds, and so short chunks would
// cost more than they save.
constexpr std::uint32_t kChunksPerThread = 16;
constexpr std::uint64_t kChunkDraws = std::uint64_t{1} << 24;
std::uint32_t Chunks(std::uint64_t draws, std::uint32_t threads);

// Splits the draws into chunks and runs work(part, chunk) for each, on as
// many threads as pay, each part value-initialised first. The parts are
// kept off the stack: those of many chunks are more than a small address
// space lets the main thread's stack grow by.
template <typename Part, typename Work>
Parts<Part> InChunks(std::uint64_t draws, Work work) {
  const std::uint32_t threads = Threads(draws);
  const std::uint32_t chunks = Chunks(draws, threads);
  Parts<Part> parts{Exit::NewArray<Part>(chunks, "the threads' parts"), chunks};
  std::atomic<std::uint32_t> next{0};
  Each(threads, [&parts, &work, &next, draws, chunks](std::uint32_t) {
    for (std::uint32_t c; (c = next.fetch_add(1, std::memory_order_relaxed)) < chunks;) {
      work(parts.part[c], ChunkOf(draws, chunks, c));
    }
  });
  return parts;
}

}  // namespace Parallel
