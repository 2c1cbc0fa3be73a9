// The engines of the identification, one a family behind one interface:
// each takes the words kept and records in the identification what it
// finds. Identify runs them in order of cost, the cheapest first; a family
// added is one engine here, its part of the identification, and the
// report's lines of its finding.
// Long because each engine, short as it is, and the hold of its finding
// live here together, one family beside the next.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "identify/Identification.h"
#include "identify/Ring.h"

namespace Identify {

// What an engine found, as the formats name every finding alike: the
// rule (in the form --verify --rule takes, where it takes it), the first
// word it holds from, counted from 1, the words from there that are its
// value exactly, and the word it gives next.
struct Finding {
  std::string rule;
  std::uint64_t from;
  std::uint64_t exactly;
  std::uint64_t next;
};

// An engine's finding held to the words that follow those it was found
// in, block by block, as they go by.
class Hold {
 public:
  virtual ~Hold() = default;
  // Whether the block, the words after those seen, keeps to the finding;
  // the ring holds the words before it.
  virtual bool Keeps(std::span<const std::uint64_t> block, const Ring& ring) = 0;
  // Records in id what the words held tell: the next word, the words
  // given exactly.
  virtual void Record(Identification& id, const Ring& ring) const = 0;
};

// An engine holds no state, so that the list of them is made before the
// program starts, with nothing to do.
class Engine {
 public:
  // Whether the engine searches, given what the engines before it found:
  // a constant stream has no rule to seek.
  virtual bool Wanted(const Identification& id) const = 0;
  // Searches the words, at least kFewestWords of them, the first of them
  // word `first` of the stream, and records what it finds in id.
  virtual void Search(const std::vector<std::uint64_t>& words, std::uint64_t first,
                      Identification& id) const = 0;
  // Whether the finding is of every word of the stream, and so is held to
  // the words beyond those kept and sought again among the last of them
  // where it breaks (a constant, a rule); or of its start alone (the
  // linear view).
  virtual bool OfEveryWord() const = 0;
  // Forgets its finding, before the last words are searched.
  virtual void Forget(Identification& id) const = 0;
  // Its finding, where it has one that the words held to their end.
  virtual std::optional<Finding> FindingOf(const Identification& id) const = 0;
  // The hold of its finding in id on the words past those kept, or none
  // where it has no finding of every word.
  virtual std::unique_ptr<Hold> HoldOf(const Identification& id,
                                       const std::vector<std::uint64_t>& kept) const = 0;

 protected:
  ~Engine() = default;
};

// The engines in the order they run: the constant, the lagged rules of the
// family (and a modulus that is no power of two), the congruential rules,
// a shuffle, the linear view of each bit, the xor rule of the linear bits'
// words, and a scrambled state's rule.
std::span<const Engine* const> InOrder();

// The first finding of the engines in that order, if any.
std::optional<Finding> FirstFinding(const Identification& id);

}  // namespace Identify
