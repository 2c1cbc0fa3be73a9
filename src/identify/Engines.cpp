#include "identify/Engines.h"

#include <algorithm>
#include <functional>

namespace Identify {
namespace {

// Every word the same.
class ConstantEngine final : public Engine {
 public:
  bool Wanted(const Identification&) const override { return true; }
  void Search(const std::vector<std::uint64_t>& words, Identification& id) const override {
    if (std::adjacent_find(words.begin(), words.end(), std::not_equal_to<>()) == words.end()) {
      id.constant = words.front();
    }
  }
  bool OfEveryWord() const override { return true; }
  void Forget(Identification& id) const override { id.constant.reset(); }
  std::optional<Finding> FindingOf(const Identification& id) const override {
    if (!id.constant) return std::nullopt;
    return Finding{"constant", 1, id.words, *id.constant};
  }
};

// The rule of the family that the words follow, or where none holds modulo
// 2^bits, one modulo another number.
class LaggedEngine final : public Engine {
 public:
  bool Wanted(const Identification& id) const override { return !id.constant; }
  void Search(const std::vector<std::uint64_t>& words, Identification& id) const override {
    id.bits = std::max(id.bits, RuleSearch::WidthOf(words));
    id.longestTried = RuleSearch::LongestTried(words.size(), id.bits);
    id.rule = RuleSearch::Search(words, id.bits);
    id.modular = id.rule ? std::nullopt : RuleSearch::SearchModulus(words);
  }
  bool OfEveryWord() const override { return true; }
  void Forget(Identification& id) const override {
    id.rule.reset();
    id.modular.reset();
  }
  std::optional<Finding> FindingOf(const Identification& id) const override {
    if (id.rule) {
      const RuleSearch::Found& f = *id.rule;
      return Finding{std::string(Rules::NameOf(f.rule).View()), f.from + 1, f.exactly, f.next};
    }
    if (!id.modular) return std::nullopt;
    const RuleSearch::Modular& m = *id.modular;
    return Finding{RuleSearch::NameOf(m), m.from + 1, id.words - m.from, m.next};
  }
};

// The linear view of each bit of the width over the first words: the
// order of its shortest recurrence against random bits' half.
class LinearEngine final : public Engine {
 public:
  bool Wanted(const Identification&) const override { return true; }
  void Search(const std::vector<std::uint64_t>& words, Identification& id) const override {
    const std::size_t n = std::min(words.size(), kLinearBits);
    const std::uint64_t half = n / 2;
    id.linearBits = n;
    id.view.clear();
    for (std::uint32_t b = 0; b < id.bits; ++b) {
      Linear::Recurrence r = Linear::Shortest(Linear::BitOf(words, b, n), n);
      bool linear = r.order + kFromHalf <= half;
      bool above = r.order >= half + kFromHalf;
      double chance = Linear::Log10ChanceOfOrder(r.order, n);
      id.view.push_back(Bit{b, std::move(r), linear, above, chance});
    }
  }
  bool OfEveryWord() const override { return false; }
  void Forget(Identification&) const override {}
  std::optional<Finding> FindingOf(const Identification&) const override { return std::nullopt; }
};

constexpr ConstantEngine kConstant;
constexpr LaggedEngine kLagged;
constexpr LinearEngine kLinear;
constexpr const Engine* kEngines[] = {&kConstant, &kLagged, &kLinear};

}  // namespace

std::span<const Engine* const> InOrder() { return kEngines; }

std::optional<Finding> FirstFinding(const Identification& id) {
  for (const Engine* e : kEngines) {
    if (std::optional<Finding> f = e->FindingOf(id)) return f;
  }
  return std::nullopt;
}

}  // namespace Identify
