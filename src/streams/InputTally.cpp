#include "streams/InputTally.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "process/Exit.h"
#include "process/Parallel.h"
#include "streams/FileParts.h"
#include "text/Line.h"

namespace InputTally {
namespace {

// The first words of a source, at most limit.
class Bounded : public Classes::WordSource {
 public:
  Bounded(Classes::WordSource& words, std::uint64_t limit) : words_(words), left_(limit) {}
  std::span<const std::uint16_t> Next(std::size_t max) override {
    if (left_ == 0) return {};
    auto words = words_.Next(static_cast<std::size_t>(std::min<std::uint64_t>(max, left_)));
    left_ -= words.size();
    return words;
  }

 private:
  Classes::WordSource& words_;
  std::uint64_t left_;
};

// The first `limit` words of the input tallied in parts on threads of
// their own; the words counted. Where a part refuses its words, the
// input is refused with the first such part's refusal.
std::uint64_t InParts(Tally::ClassTable& t, WordInput& input, std::uint64_t limit,
                      const std::vector<FileParts::Range>& parts) {
  struct Part {
    std::uint32_t counts[Classes::kMaxClasses];
  };
  Parallel::Earliest earliest;
  std::vector<std::unique_ptr<WordInput>> inputs = FileParts::Inputs(input, parts, earliest);
  auto counted = Exit::NewArray<Part>(parts.size(), "the threads' parts");
  Parallel::Each(static_cast<std::uint32_t>(parts.size()), [&](std::uint32_t c) {
    WordInput& part = *inputs[c];
    Bounded first(part, limit - part.Words());
    Classes::Tally(t.layout, first, counted[c].counts);
  });
  for (std::size_t c = 0; c < parts.size(); ++c) {
    if (!inputs[c]->Refusal().empty()) {
      input.Refuse(inputs[c]->Refusal());
      return 0;
    }
    for (std::uint32_t k = 0; k < t.layout.classes; ++k) t.counts[k] += counted[c].counts[k];
  }
  return inputs.back()->Words();
}

// The words counted into t: in parts where the file splits, else as one
// stream; without a count, up to one more than a check takes, so that a
// stream too long is seen to be.
std::uint64_t Counted(Tally::ClassTable& t, WordInput& input, std::optional<std::uint32_t> probes) {
  const std::uint64_t limit = probes ? *probes : kMostProbes + 1;
  std::vector<FileParts::Range> parts = FileParts::Of(
      input, probes ? std::optional(*probes * Words::BytesOf(input.Format())) : std::nullopt);
  if (parts.size() > 1) return InParts(t, input, limit, parts);
  Bounded first(input, limit);
  Classes::Tally(t.layout, first, t.counts);
  return input.Words();
}

// "input: NAME holds ...", and what it holds that the check cannot take.
Refusal Holds(const WordInput& input, std::string_view what) {
  return {"input: " + std::string(input.Name()) + " holds " + std::string(what)};
}
Refusal TooMany(const WordInput& input) {
  return Holds(input, Line<32>().Add("more than ").Number(kMostProbes).Add(" words").View());
}
Refusal TooFew(const WordInput& input, std::uint64_t words, std::uint32_t probes) {
  Line<96> line;
  line.Number(words).Add(Words::Plural(words)).Add(", fewer than the ");
  return Holds(input, line.Number(probes).Add(" probes asked for").View());
}

}  // namespace

Expected<Tally::ClassTable> Of(WordInput& input, Classes::Layout layout,
                               std::optional<std::uint32_t> probes) {
  if (!input.Refusal().empty()) return Refusal{std::string(input.Refusal())};
  if (std::optional<std::uint64_t> length = input.LengthInWords()) {
    if (!probes && *length > kMostProbes) return TooMany(input);
    if (probes && *length < *probes) return TooFew(input, *length, *probes);
  }
  Tally::ClassTable t{std::move(layout), {}, 0};
  const std::uint64_t words = Counted(t, input, probes);
  if (!input.Refusal().empty()) return Refusal{std::string(input.Refusal())};
  if (!probes && words == 0) return Holds(input, "no word");
  if (words > kMostProbes) return TooMany(input);
  if (probes && words < *probes) return TooFew(input, words, *probes);
  t.probes = static_cast<std::uint32_t>(words);
  return t;
}

}  // namespace InputTally
