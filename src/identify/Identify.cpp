#include "identify/Identify.h"

#include <algorithm>
#include <cassert>
#include <memory>
#include <span>

#include "generators/Rule.h"
#include "identify/Engines.h"
#include "text/Line.h"

namespace Identify {
namespace {

constexpr std::size_t kBlock = 64 * 1024;

// What the last words follow, told from where it held among them: the
// findings of every word are sought again there.
void SearchTheEnd(Identification& id, const std::vector<std::uint64_t>& last, std::uint64_t total) {
  const std::uint64_t first = total - last.size();
  for (const Engine* e : InOrder()) {
    if (e->OfEveryWord()) e->Forget(id);
  }
  for (const Engine* e : InOrder()) {
    if (e->OfEveryWord() && e->Wanted(id)) e->Search(last, first, id);
  }
}

// The stream's first words, up to `first` of them.
void ReadFirst(const Reader& read, std::size_t first, std::vector<std::uint64_t>& words,
               std::vector<std::uint64_t>& block) {
  while (words.size() < first) {
    std::size_t n = read(block.data(), std::min(block.size(), first - words.size()));
    if (n == 0) break;
    words.insert(words.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(n));
  }
}

// The holds of the findings of every word that the words kept show.
std::vector<std::unique_ptr<Hold>> HoldsOf(const Identification& id,
                                           const std::vector<std::uint64_t>& kept) {
  std::vector<std::unique_ptr<Hold>> holds;
  for (const Engine* e : InOrder()) {
    if (std::unique_ptr<Hold> h = e->HoldOf(id, kept)) holds.push_back(std::move(h));
  }
  return holds;
}

}  // namespace

Identification Of(const std::vector<std::uint64_t>& words) {
  assert(words.size() >= kFewestWords && "words enough to decide");
  Identification id{};
  id.words = words.size();
  id.bits = RuleSearch::WidthOf(words);
  for (const Engine* e : InOrder()) {
    if (e->Wanted(id)) e->Search(words, 0, id);
  }
  return id;
}

// The words past those kept go through the ring, each block held to the
// findings before it enters, as their lags reach back into it.
Identification Of(const Reader& read, std::uint64_t most) {
  // The words kept are made before the block that the reads fill: the
  // other order cost the streaming past them a twentieth more, its
  // widening stores slower into a block placed elsewhere.
  const std::size_t first = static_cast<std::size_t>(std::min<std::uint64_t>(most, kKept));
  std::vector<std::uint64_t> words;
  words.reserve(first);
  std::vector<std::uint64_t> block(kBlock);
  ReadFirst(read, first, words, block);
  if (words.size() < kFewestWords) {
    Identification few{};
    few.words = words.size();
    return few;
  }
  Identification id = Of(words);
  if (words.size() < first) return id;
  std::vector<std::unique_ptr<Hold>> holds = HoldsOf(id, words);
  bool held = !holds.empty();
  Ring ring(words);
  std::uint64_t count = words.size();
  while (count < most) {
    const std::size_t n =
        read(block.data(), static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, most - count)));
    if (n == 0) break;
    const std::span<const std::uint64_t> got(block.data(), n);
    for (std::size_t h = 0; held && h < holds.size(); ++h) held = holds[h]->Keeps(got, ring);
    ring.Add(got);
    count += n;
  }
  id.words = count;
  id.cut = count == most && read(block.data(), 1) > 0;
  if (count == words.size()) return id;
  if (!held) {
    SearchTheEnd(id, ring.InOrder(), count);
    return id;
  }
  for (const std::unique_ptr<Hold>& h : holds) h->Record(id, ring);
  return id;
}

Expected<Identification> OfInput(WordInput& input, std::uint64_t most) {
  if (!input.Refusal().empty()) return Refusal{std::string(input.Refusal())};
  Line<512> line;
  if (most < kFewestWords) {
    line.Add("identify: -n ").Number(most).Add(" is fewer than the ");
    return Refusal{std::string(line.Number(kFewestWords).Add(" words needed to decide").View())};
  }
  Identification id =
      Of([&input](std::uint64_t* into, std::size_t max) { return input.NextWidened(into, max); },
         most);
  if (!input.Refusal().empty()) return Refusal{std::string(input.Refusal())};
  if (id.words < kFewestWords) {
    line.Add("identify: ").Add(input.Name()).Add(" holds ").Number(id.words);
    line.Add(Words::Plural(id.words)).Add("; at least ");
    return Refusal{std::string(line.Number(kFewestWords).Add(" are needed to decide").View())};
  }
  return id;
}

}  // namespace Identify
