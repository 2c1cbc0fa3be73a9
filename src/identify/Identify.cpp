#include "identify/Identify.h"

#include <algorithm>
#include <cassert>
#include <span>

#include "generators/Rule.h"
#include "identify/Engines.h"
#include "text/Line.h"

namespace Identify {
namespace {

constexpr std::size_t kBlock = 64 * 1024;

// The check of the rule the words kept show, from their last R words.
std::optional<Rules::Check<std::uint64_t>> CheckOf(const std::vector<std::uint64_t>& kept,
                                                   const Identification& id) {
  if (!id.rule) return std::nullopt;
  const std::uint32_t r = id.rule->rule.longLag;
  return Rules::Check<std::uint64_t>(id.rule->rule, std::span(kept.data() + kept.size() - r, r));
}

// The words that follow those kept of the start, held to the constant,
// the rule or the modular rule the start showed, and the last kKept of
// them, and of the start, kept in a ring.
class Rest {
 public:
  Rest(std::vector<std::uint64_t>& kept, const Identification& id)
      : ring_(kept),
        id_(id),
        count_(kept.size()),
        check_(CheckOf(kept, id)),
        exactly_(id.rule ? id.rule->exactly : 0),
        holds_(id.constant || id.rule || id.modular) {}

  // The words held to the finding before they enter the ring, as its
  // lags reach back into it; then taken in, in at most two copies.
  void Add(std::span<const std::uint64_t> words) {
    if (holds_) Hold(words);
    for (std::size_t done = 0; done < words.size();) {
      std::size_t n = std::min(words.size() - done, ring_.size() - at_);
      std::copy_n(words.begin() + static_cast<std::ptrdiff_t>(done), n,
                  ring_.begin() + static_cast<std::ptrdiff_t>(at_));
      done += n;
      at_ = at_ + n == ring_.size() ? 0 : at_ + n;
    }
    count_ += words.size();
  }

  std::uint64_t Count() const { return count_; }
  bool Holds() const { return holds_; }
  // What the start's finding gives after the last word.
  std::uint64_t Next() const {
    if (check_) return check_->Predicted();
    if (id_.modular) return ModularValueAt({}, 0);
    return *id_.constant;
  }
  std::uint64_t Exactly() const { return exactly_; }
  // The last words, oldest first, put in order where they lie.
  const std::vector<std::uint64_t>& Last() {
    std::rotate(ring_.begin(), ring_.begin() + static_cast<std::ptrdiff_t>(at_), ring_.end());
    at_ = 0;
    return ring_;
  }

 private:
  // The word `back` words before word k of the words not yet in the
  // ring: among them, or in the ring (1 back from the first, its newest).
  std::uint64_t Lagged(std::span<const std::uint64_t> words, std::size_t k,
                       std::size_t back) const {
    if (k >= back) return words[k - back];
    std::size_t from = back - k;  // at most the ring's size: a lag is shorter
    return ring_[at_ >= from ? at_ - from : at_ + ring_.size() - from];
  }

  // What the modular rule gives at word k of the words not yet in the ring.
  std::uint64_t ModularValueAt(std::span<const std::uint64_t> words, std::size_t k) const {
    const RuleSearch::Modular& m = *id_.modular;
    return RuleSearch::ModularValue(m.op, Lagged(words, k, m.shortLag), Lagged(words, k, m.longLag),
                                    m.modulus);
  }

  void Hold(std::span<const std::uint64_t> words) {
    if (id_.constant) {
      holds_ = std::all_of(words.begin(), words.end(),
                           [this](std::uint64_t w) { return w == *id_.constant; });
    } else if (check_) {
      holds_ = !check_->Next(words);
      if (holds_ && id_.rule->rule.kind != Rules::Kind::Exact) CountExact(words);
    } else {
      for (std::size_t k = 0; holds_ && k < words.size(); ++k) {
        holds_ = words[k] == ModularValueAt(words, k);
      }
    }
  }

  // The words of a loose or carrying rule that are its value exactly.
  void CountExact(std::span<const std::uint64_t> words) {
    const Rules::Rule& r = id_.rule->rule;
    for (std::size_t k = 0; k < words.size(); ++k) {
      exactly_ += Rules::OffsetOf(r.op, Lagged(words, k, r.shortLag), Lagged(words, k, r.longLag),
                                  words[k], Rules::MaskOf(r)) == 0;
    }
  }

  std::vector<std::uint64_t>& ring_;
  const Identification& id_;
  std::size_t at_ = 0;  // the oldest word, and where the next goes
  std::uint64_t count_;
  std::optional<Rules::Check<std::uint64_t>> check_;
  std::uint64_t exactly_;
  bool holds_;
};

// The rule the last words follow, told from where it held among them.
void SearchTheEnd(Identification& id, const std::vector<std::uint64_t>& last, std::uint64_t total) {
  const std::uint64_t first = total - last.size();
  for (const Engine* e : InOrder()) {
    if (e->OfEveryWord()) e->Forget(id);
  }
  for (const Engine* e : InOrder()) {
    if (e->OfEveryWord() && e->Wanted(id)) e->Search(last, id);
  }
  if (id.rule) {
    id.fromTheKeptOnly = id.rule->from == id.rule->rule.longLag;
    id.rule->from += first;
  }
  if (id.modular) {
    id.fromTheKeptOnly = id.modular->from == id.modular->longLag;
    id.modular->from += first;
  }
}

}  // namespace

Identification Of(const std::vector<std::uint64_t>& words) {
  assert(words.size() >= kFewestWords && "words enough to decide");
  Identification id{};
  id.words = words.size();
  id.bits = RuleSearch::WidthOf(words);
  for (const Engine* e : InOrder()) {
    if (e->Wanted(id)) e->Search(words, id);
  }
  return id;
}

Identification Of(const Reader& read, std::uint64_t most) {
  std::vector<std::uint64_t> words;
  const std::size_t first = static_cast<std::size_t>(std::min<std::uint64_t>(most, kKept));
  words.reserve(first);
  std::vector<std::uint64_t> block(kBlock);
  while (words.size() < first) {
    std::size_t n = read(block.data(), std::min(kBlock, first - words.size()));
    if (n == 0) break;
    words.insert(words.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(n));
  }
  if (words.size() < kFewestWords) {
    Identification few{};
    few.words = words.size();
    return few;
  }
  Identification id = Of(words);
  if (words.size() < first) return id;
  Rest rest(words, id);
  while (rest.Count() < most) {
    std::size_t n =
        read(block.data(),
             static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, most - rest.Count())));
    if (n == 0) break;
    rest.Add(std::span(block.data(), n));
  }
  id.words = rest.Count();
  id.cut = rest.Count() == most && read(block.data(), 1) > 0;
  if (id.words == words.size()) return id;
  if (!rest.Holds()) {
    SearchTheEnd(id, rest.Last(), id.words);
    return id;
  }
  if (id.rule) {
    id.rule->next = rest.Next();
    id.rule->exactly =
        id.rule->rule.kind == Rules::Kind::Exact ? id.words - id.rule->from : rest.Exactly();
  }
  if (id.modular) id.modular->next = rest.Next();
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
