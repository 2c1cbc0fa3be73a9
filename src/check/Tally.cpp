#include "check/Tally.h"

#include <algorithm>

#include "process/Parallel.h"

namespace Tally {
namespace {

struct Part {
  LaggedFibonacci::State start, now;
  std::uint32_t counts[Classes::kMaxClasses];
};

double Expectation(const ClassTable& t, std::uint32_t i) {
  return (static_cast<double>(t.layout.widths[i]) / t.layout.range) * t.probes;
}

}  // namespace

// Each chunk starts from g jumped ahead to its first draw, and its end
// must be the next chunk's start, which a jump made.
Expected<ClassTable> OfGenerator(Classes::Layout layout, LaggedFibonacci::State& g,
                                 std::uint32_t probes) {
  ClassTable t{std::move(layout), {}, probes};
  auto parts = Parallel::InChunks<Part>(probes, [&](Part& p, Parallel::Chunk chunk) {
    p.start = g;
    LaggedFibonacci::Skip(p.start, chunk.from);
    p.now = p.start;
    Classes::Tally(t.layout, p.now, chunk.count, p.counts);
  });
  for (std::uint32_t c = 0; c < parts.count; ++c) {
    const Part& p = parts.part[c];
    for (std::uint32_t k = 0; k < Classes::kMaxClasses; ++k) t.counts[k] += p.counts[k];
    if (c + 1 < parts.count && !(p.now == parts.part[c + 1].start)) {
      return Refusal{"Check: the jump ahead of the generator disagrees with its draws"};
    }
  }
  g = parts.part[parts.count - 1].now;
  return t;
}

Row RowOf(const ClassTable& t, std::uint32_t i) {
  double z = Expectation(t, i);
  // With no probes every class expects 0 and holds 0: no error.
  double error = z == 0 ? 0.0 : (t.counts[i] - z) / z;
  return {t.counts[i], t.layout.widths[i], z, error, WordsExpected(t, i)};
}

// Of the 65536 words, 65536 div range give each value, and one more each
// value below 65536 mod range; so where the range divides 65536 it is the
// table's expectation, and elsewhere the low values expect more. The
// table shows that bias; the verdict tests the words.
double WordsExpected(const ClassTable& t, std::uint32_t i) {
  const Classes::Layout& l = t.layout;
  const std::uint32_t more = 65536 % l.range;
  if (more == 0) return Expectation(t, i);
  const std::uint32_t from = i * l.width;
  const std::uint32_t end = from + l.widths[i];
  std::uint64_t words = std::uint64_t{l.widths[i]} * (65536 / l.range);
  if (from < more) words += std::min(end, more) - from;
  return static_cast<double>(words) / 65536 * t.probes;
}

}  // namespace Tally
