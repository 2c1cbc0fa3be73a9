#include "identify/Engines.h"

#include <algorithm>
#include <cassert>
#include <functional>
#include <memory>

#include "generators/Rule.h"
#include "generators/Scrambled.h"
#include "generators/Xor.h"
#include "identify/Congruential.h"
#include "identify/MultiplyWithCarry.h"
#include "identify/Shuffled.h"

namespace Identify {
namespace {

// Every word the constant.
class ConstantHold final : public Hold {
 public:
  explicit ConstantHold(std::uint64_t constant) : constant_(constant) {}
  bool Keeps(std::span<const std::uint64_t> block, const Ring&) override {
    return std::all_of(block.begin(), block.end(),
                       [this](std::uint64_t w) { return w == constant_; });
  }
  void Record(Identification&, const Ring&) const override {}

 private:
  std::uint64_t constant_;
};

// Every word what the rule gives, from the last R words kept on; of a
// loose or carrying rule, those that are its value exactly counted.
class RuleHold final : public Hold {
 public:
  RuleHold(const RuleSearch::Found& f, const std::vector<std::uint64_t>& kept)
      : rule_(f.rule),
        check_(f.rule, std::span(kept.data() + kept.size() - f.rule.longLag, f.rule.longLag)),
        exactly_(f.exactly) {}
  bool Keeps(std::span<const std::uint64_t> block, const Ring& ring) override {
    if (check_.Next(block)) return false;
    if (rule_.kind != Rules::Kind::Exact) CountExact(block, ring);
    return true;
  }
  void Record(Identification& id, const Ring&) const override {
    id.rule->next = check_.Predicted();
    id.rule->exactly = rule_.kind == Rules::Kind::Exact ? id.words - id.rule->from : exactly_;
  }

 private:
  void CountExact(std::span<const std::uint64_t> block, const Ring& ring) {
    for (std::size_t k = 0; k < block.size(); ++k) {
      exactly_ += Rules::OffsetOf(rule_.op, ring.Lagged(block, k, rule_.shortLag),
                                  ring.Lagged(block, k, rule_.longLag), block[k],
                                  Rules::MaskOf(rule_)) == 0;
    }
  }

  Rules::Rule rule_;
  Rules::Check<std::uint64_t> check_;
  std::uint64_t exactly_;
};

// Every word what the rule modulo a number gives from the words before it.
// The check starts a word before the end of those kept, and takes that
// word in first: a carry, or a state's hidden bits, is then told by a word
// that follows the rule, and the first word past the kept ones is held to
// the rule as every later one is.
class ModularHold final : public Hold {
 public:
  ModularHold(const Modular::Rule& rule, const std::vector<std::uint64_t>& kept)
      : check_(rule, std::span(kept.data() + kept.size() - rule.longLag - 1, rule.longLag)) {
    [[maybe_unused]] const bool held = !check_.Next(std::span(kept.data() + kept.size() - 1, 1));
    assert(held && "the last word kept follows the rule found");
  }
  bool Keeps(std::span<const std::uint64_t> block, const Ring&) override {
    return !check_.Next(block);
  }
  void Record(Identification& id, const Ring&) const override {
    id.modular->next = check_.Predicted();
  }

 private:
  Modular::Check<std::uint64_t> check_;
};

// Every word what the linear rule gives, or the scrambled state's rule,
// from the last words kept on; the word it gives next recorded where the
// identification keeps that finding's.
template <typename Check>
class CheckHold final : public Hold {
 public:
  using Next = std::uint64_t& (*)(Identification&);
  template <typename Rule>
  CheckHold(const Rule& rule, std::uint32_t window, const std::vector<std::uint64_t>& kept,
            Next next)
      : check_(rule, std::span(kept.data() + kept.size() - window, window)), next_(next) {}
  bool Keeps(std::span<const std::uint64_t> block, const Ring&) override {
    return !check_.Next(block);
  }
  void Record(Identification& id, const Ring&) const override { next_(id) = check_.Predicted(); }

 private:
  Check check_;
  Next next_;
};

// The finding of a rule modulo a number of the form given, and its hold.
std::optional<Finding> ModularFinding(const Identification& id, Modular::Form form) {
  if (!id.modular || id.modular->rule.form != form) return std::nullopt;
  const RuleSearch::ModularFound& m = *id.modular;
  return Finding{Modular::NameOf(m.rule), m.from + 1, id.words - m.from, m.next};
}
std::unique_ptr<Hold> ModularHoldOf(const Identification& id,
                                    const std::vector<std::uint64_t>& kept, Modular::Form form) {
  if (!id.modular || id.modular->rule.form != form) return nullptr;
  return std::make_unique<ModularHold>(id.modular->rule, kept);
}

// Every word the same.
class ConstantEngine final : public Engine {
 public:
  bool Wanted(const Identification&) const override { return true; }
  void Search(const std::vector<std::uint64_t>& words, std::uint64_t,
              Identification& id) const override {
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
  std::unique_ptr<Hold> HoldOf(const Identification& id,
                               const std::vector<std::uint64_t>&) const override {
    if (!id.constant) return nullptr;
    return std::make_unique<ConstantHold>(*id.constant);
  }
};

// The rule of the family that the words follow, or where none holds modulo
// 2^bits, one modulo another number.
class LaggedEngine final : public Engine {
 public:
  bool Wanted(const Identification& id) const override { return !id.constant; }
  // Words searched past the stream's start are its last ones kept, which
  // may be wider than its first (whose width the identification has); a
  // rule that holds from their window on may have held from before them.
  void Search(const std::vector<std::uint64_t>& words, std::uint64_t first,
              Identification& id) const override {
    if (first > 0) id.bits = std::max(id.bits, RuleSearch::WidthOf(words));
    id.longestTried = RuleSearch::LongestTried(words.size(), id.bits);
    id.rule = RuleSearch::Search(words, id.bits);
    id.modular = id.rule ? ExactOf(*id.rule, words) : RuleSearch::SearchModulus(words);
    if (id.modular) id.rule.reset();
    if (first == 0) return;
    if (id.rule) {
      id.fromTheKeptOnly = id.rule->from == id.rule->rule.longLag;
      id.rule->from += first;
    }
    if (id.modular) {
      id.fromTheKeptOnly = id.modular->from == id.modular->rule.longLag;
      id.modular->from += first;
    }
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
    return ModularFinding(id, Modular::Form::Lagged);
  }
  std::unique_ptr<Hold> HoldOf(const Identification& id,
                               const std::vector<std::uint64_t>& kept) const override {
    if (id.rule) return std::make_unique<RuleHold>(*id.rule, kept);
    return ModularHoldOf(id, kept, Modular::Form::Lagged);
  }

 private:
  // A rule that is not exact may be one modulo a number that is no power
  // of two: that one is named, exact, in its place.
  static std::optional<RuleSearch::ModularFound> ExactOf(const RuleSearch::Found& f,
                                                         const std::vector<std::uint64_t>& words) {
    if (f.rule.kind == Rules::Kind::Exact) return std::nullopt;
    return RuleSearch::ExactModulusOf(f, words);
  }
};

// A congruential or multiple recursive rule, of the whole state or its
// top bits, or a multiply-with-carry rule, where no rule of lags holds.
class CongruentialEngine final : public Engine {
 public:
  bool Wanted(const Identification& id) const override {
    return !id.constant && !id.rule && !id.modular;
  }
  void Search(const std::vector<std::uint64_t>& words, std::uint64_t first,
              Identification& id) const override {
    id.modular = Congruential::Search(words);
    if (!id.modular) id.modular = MultiplyWithCarry::Search(words);
    if (first == 0 || !id.modular) return;
    id.fromTheKeptOnly = id.modular->from == id.modular->rule.longLag;
    id.modular->from += first;
  }
  bool OfEveryWord() const override { return true; }
  void Forget(Identification& id) const override { id.modular.reset(); }
  std::optional<Finding> FindingOf(const Identification& id) const override {
    return ModularFinding(id, ModularFormOf(id));
  }
  std::unique_ptr<Hold> HoldOf(const Identification& id,
                               const std::vector<std::uint64_t>& kept) const override {
    return ModularHoldOf(id, kept, ModularFormOf(id));
  }

 private:
  // The form of the modular finding where it is this engine's.
  static Modular::Form ModularFormOf(const Identification& id) {
    if (!id.modular || id.modular->rule.form == Modular::Form::Lagged) {
      return Modular::Form::Congruential;
    }
    return id.modular->rule.form;
  }
};

// An engine whose finding is of the first words alone: nothing to hold to
// the words past them, to forget, or to give as a rule.
class OfTheFirstWords : public Engine {
 public:
  bool OfEveryWord() const override { return false; }
  void Forget(Identification&) const override {}
  std::optional<Finding> FindingOf(const Identification&) const override { return std::nullopt; }
  std::unique_ptr<Hold> HoldOf(const Identification&,
                               const std::vector<std::uint64_t>&) const override {
    return nullptr;
  }

 protected:
  ~OfTheFirstWords() = default;
};

// A published generator's words in another order, among the first words,
// where no rule holds: a finding of them alone, with no next word.
class ShuffledEngine final : public OfTheFirstWords {
 public:
  bool Wanted(const Identification& id) const override {
    return !id.constant && !id.rule && !id.modular;
  }
  void Search(const std::vector<std::uint64_t>& words, std::uint64_t,
              Identification& id) const override {
    id.shuffled = Shuffled::Search(words);
  }
};

// The linear view of each bit of the width over the first words: the
// order of its shortest recurrence against random bits' half.
class LinearEngine final : public OfTheFirstWords {
 public:
  bool Wanted(const Identification&) const override { return true; }
  void Search(const std::vector<std::uint64_t>& words, std::uint64_t,
              Identification& id) const override {
    const std::size_t n = std::min(words.size(), kLinearBits);
    const std::uint64_t half = n / 2;
    id.linearBits = n;
    id.view.clear();
    std::vector<Linear::Recurrence> each = Linear::ShortestOfEach(words, id.bits, n);
    for (std::uint32_t b = 0; b < id.bits; ++b) {
      Linear::Recurrence& r = each[b];
      bool linear = Linear::IsLinear(r.order, n);
      bool above = r.order >= half + kFromHalf;
      double chance = Linear::Log10ChanceOfOrder(r.order, n);
      id.view.push_back(Bit{b, std::move(r), linear, above, chance});
    }
  }
};

// The xor rule of the linear bits' words, where no rule above holds: from
// the view of the stream's first words, or of its last ones searched
// again.
class LinearRuleEngine final : public Engine {
 public:
  bool Wanted(const Identification& id) const override {
    return !id.constant && !id.rule && !id.modular;
  }
  void Search(const std::vector<std::uint64_t>& words, std::uint64_t first,
              Identification& id) const override {
    std::vector<Linear::Recurrence> each;
    std::size_t n = id.linearBits;
    if (first == 0) {
      for (const Bit& b : id.view) each.push_back(b.recurrence);
    } else {
      n = std::min(words.size(), kLinearBits);
      each = Linear::ShortestOfEach(words, id.bits, n);
    }
    id.linearRule = LinearRule::Search(words, each, LinearRule::LinearBitsOf(each, n), id.bits);
    if (first == 0 || !id.linearRule) return;
    id.fromTheKeptOnly = id.linearRule->from == Xor::WindowOf(id.linearRule->rule);
    id.linearRule->from += first;
  }
  bool OfEveryWord() const override { return true; }
  void Forget(Identification& id) const override { id.linearRule.reset(); }
  std::optional<Finding> FindingOf(const Identification& id) const override {
    if (!id.linearRule) return std::nullopt;
    const LinearRule::Found& f = *id.linearRule;
    return Finding{Xor::NameOf(f.rule), f.from + 1, id.words - f.from, f.next};
  }
  std::unique_ptr<Hold> HoldOf(const Identification& id,
                               const std::vector<std::uint64_t>& kept) const override {
    if (!id.linearRule) return nullptr;
    const Xor::Rule& rule = id.linearRule->rule;
    return std::make_unique<CheckHold<Xor::Check<std::uint64_t>>>(
        rule, Xor::WindowOf(rule), kept,
        [](Identification& i) -> std::uint64_t& { return i.linearRule->next; });
  }
};

// A published output function's state and its rule, where nothing above
// holds.
class ScrambledEngine final : public Engine {
 public:
  bool Wanted(const Identification& id) const override {
    return !id.constant && !id.rule && !id.modular && !id.linearRule && !id.shuffled;
  }
  void Search(const std::vector<std::uint64_t>& words, std::uint64_t first,
              Identification& id) const override {
    id.scrambled = Unscrambled::Search(words, id.bits);
    if (first == 0 || !id.scrambled) return;
    id.fromTheKeptOnly = id.scrambled->from == Scrambled::WindowOf(id.scrambled->rule);
    id.scrambled->from += first;
  }
  bool OfEveryWord() const override { return true; }
  void Forget(Identification& id) const override { id.scrambled.reset(); }
  std::optional<Finding> FindingOf(const Identification& id) const override {
    if (!id.scrambled) return std::nullopt;
    const Unscrambled::Found& f = *id.scrambled;
    return Finding{Scrambled::NameOf(f.rule), f.from + 1, id.words - f.from, f.next};
  }
  std::unique_ptr<Hold> HoldOf(const Identification& id,
                               const std::vector<std::uint64_t>& kept) const override {
    if (!id.scrambled) return nullptr;
    const Scrambled::Rule& rule = id.scrambled->rule;
    return std::make_unique<CheckHold<Scrambled::Check<std::uint64_t>>>(
        rule, Scrambled::WindowOf(rule), kept,
        [](Identification& i) -> std::uint64_t& { return i.scrambled->next; });
  }
};

constexpr ConstantEngine kConstant;
constexpr LaggedEngine kLagged;
constexpr CongruentialEngine kCongruential;
constexpr ShuffledEngine kShuffled;
constexpr LinearEngine kLinear;
constexpr LinearRuleEngine kLinearRule;
constexpr ScrambledEngine kScrambled;
constexpr const Engine* kEngines[] = {&kConstant, &kLagged,     &kCongruential, &kShuffled,
                                      &kLinear,   &kLinearRule, &kScrambled};

}  // namespace

std::span<const Engine* const> InOrder() { return kEngines; }

std::optional<Finding> FirstFinding(const Identification& id) {
  for (const Engine* e : kEngines) {
    if (std::optional<Finding> f = e->FindingOf(id)) return f;
  }
  return std::nullopt;
}

}  // namespace Identify
