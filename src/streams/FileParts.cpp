/*
 * Cuts a file at read boundaries and makes one input for each range. Callers pass the ranges to
 * Inputs only when Of gives more than one, and the inputs share one Earliest.
 */
#include "streams/FileParts.h"

#include <algorithm>
#include <cassert>

#include "process/Parallel.h"

namespace FileParts {

std::vector<Range> Of(const WordInput& input, std::optional<std::uint64_t> most,
                      std::uint64_t past) {
  const std::vector<Range> whole{{0, most}};
  if (!input.Splittable()) return whole;
  const std::uint64_t bytes = std::min(most.value_or(input.Length()), input.Length());
  const std::uint64_t reads = bytes / WordInput::kReadBytes;
  const std::uint32_t threads = Parallel::Threads(bytes / Words::BytesOf(input.Format()));
  // With fewer reads than threads, some part would get no whole read.
  if (threads <= 1 || reads < threads) return whole;
  std::vector<Range> parts;
  for (std::uint32_t c = 0; c < threads; ++c) {
    Parallel::Chunk chunk = Parallel::ChunkOf(reads, threads, c);
    std::uint64_t from = chunk.from * WordInput::kReadBytes;
    std::uint64_t end = (chunk.from + chunk.count) * WordInput::kReadBytes;
    // The last part runs to most, so it takes what the division dropped: of 1000000 bytes, 3 reads
    // cover 786432 and 213568 remain.
    parts.push_back({from, c + 1 < threads ? std::optional(end + past) : most});
  }
  return parts;
}

std::vector<std::unique_ptr<WordInput>> Inputs(const WordInput& whole,
                                               const std::vector<Range>& parts,
                                               Parallel::Earliest& earliest) {
  assert(parts.size() > 1 && "parts of a file that is split");
  std::vector<std::unique_ptr<WordInput>> inputs;
  for (const Range& part : parts) {
    // Parts report through this pointer while they read, so earliest must outlive their reading.
    inputs.push_back(std::make_unique<WordInput>(whole, part.from, part.to, &earliest));
  }
  return inputs;
}

}  // namespace FileParts
