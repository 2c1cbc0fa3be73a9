/*
 * Works out how many threads and chunks a number of draws is worth, and where each chunk lies.
 */
#include "process/Parallel.h"

#include <algorithm>

#include "platform/Platform.h"
#include "process/Exit.h"

namespace Parallel {
namespace {

// Fewer draws than this per thread do not pay for a thread.
constexpr std::uint64_t kMinChunk = std::uint64_t{1} << 20;

}  // namespace

std::uint32_t Threads(std::uint64_t draws) {
  std::uint64_t useful = draws / kMinChunk;
  std::uint64_t t = std::min<std::uint64_t>(Platform::ProcessorCount(), useful);
  // The clamp lifts 0 to 1, so a short run still gets a thread.
  return static_cast<std::uint32_t>(std::clamp<std::uint64_t>(t, 1, kMaxThreads));
}

Chunk ChunkOf(std::uint64_t draws, std::uint32_t chunks, std::uint32_t c) {
  // Neighbours share a rounded-down bound, so no draw is lost or doubled: 10 draws in 3 chunks
  // start at 0, 3 and 6.
  std::uint64_t from = draws * c / chunks;
  return Chunk{from, draws * (c + 1) / chunks - from};
}

std::uint32_t Chunks(std::uint64_t draws, std::uint32_t threads) {
  if (threads == 1) return 1;
  std::uint64_t most = std::uint64_t{threads} * kChunksPerThread;
  // With 4 threads, 2^28 draws give 16 chunks, under the most of 64.
  return static_cast<std::uint32_t>(
      std::max<std::uint64_t>(threads, std::min(most, draws / kChunkDraws)));
}

}  // namespace Parallel
