#include "generators/SelfTest.h"

#include <algorithm>
#include <string>

#include "process/Parallel.h"

namespace SelfTest {
namespace {

// Values compared at a time, on the stack of each thread.
constexpr std::size_t kBlock = 4096;
constexpr std::uint64_t kNone = ~std::uint64_t{0};

// One chunk: the reference's draws, block by block, against the generator
// under test, which compares as it generates, each from its own state at
// the chunk's first draw.
struct Part {
  Generators start, now;
  std::uint64_t mismatch;  // the first draw that differs, counted from 0, or kNone
};

void Compare(Part& p, Parallel::Chunk chunk) {
  std::uint16_t a[kBlock], b[kBlock];
  p.mismatch = kNone;
  for (std::uint64_t done = 0; done < chunk.count;) {
    std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, chunk.count - done));
    Reference::Draws(p.now.reference, a, n);
    const LaggedFibonacci::State before = p.now.tested;
    if (!LaggedFibonacci::Matches(p.now.tested, a, n)) {
      // The block that differs is made again, to find its first draw.
      LaggedFibonacci::State again = before;
      LaggedFibonacci::Draws(again, b, n);
      std::size_t k = 0;
      while (a[k] == b[k]) ++k;
      p.mismatch = chunk.from + done + k;
      return;
    }
    done += n;
  }
}

Refusal WrongJump(std::string_view what) {
  return {"RandLibTest: the jump ahead of " + std::string(what) + " disagrees with its draws"};
}

}  // namespace

// The first chunk with a difference holds the first draw that differs; the
// chunks before it end where the next begins, or a jump is wrong.
Expected<Comparison> Compare(Generators& g) {
  auto parts = Parallel::InChunks<Part>(kDraws, [&g](Part& p, Parallel::Chunk chunk) {
    p.start = g;
    Reference::Skip(p.start.reference, chunk.from);
    LaggedFibonacci::Skip(p.start.tested, chunk.from);
    p.now = p.start;
    Compare(p, chunk);
  });
  for (std::uint32_t c = 0; c < parts.count; ++c) {
    const Part& p = parts.part[c];
    if (p.mismatch != kNone) return Comparison{false, p.mismatch + 1};
    if (c + 1 == parts.count) break;
    const Generators& next = parts.part[c + 1].start;
    if (!(p.now.reference == next.reference)) return WrongJump("the reference");
    if (!(p.now.tested == next.tested)) return WrongJump("the generator");
  }
  g = parts.part[parts.count - 1].now;
  return Comparison{true, kDraws};
}

}  // namespace SelfTest
