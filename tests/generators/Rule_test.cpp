#include "generators/Rule.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "support/RuleStreams.h"
#include "support/Widths.h"

namespace {

using Rules::Kind;
using Rules::Op;
using Rules::Rule;
using RuleStreams::Following;

TEST(RuleTest, ARuleIsReadFromItsTextAndNamedBack) {
  struct Case {
    const char* text;
    std::optional<Rule> rule;
  };
  for (const Case& c : {
           Case{"add,24,55,16", Rule{Op::Add, 24, 55, 16, Kind::Exact}},
           Case{"sub,10,24,24,carry", Rule{Op::Sub, 10, 24, 24, Kind::Carry}},
           Case{"rsub,37,100,30,exact", Rule{Op::Rsub, 37, 100, 30, Kind::Exact}},
           Case{"add,3,31,31,loose", Rule{Op::Add, 3, 31, 31, Kind::Loose}},
           Case{"xor,147,250,32", Rule{Op::Xor, 147, 250, 32, Kind::Exact}},
           Case{"add,1,65535,64", Rule{Op::Add, 1, 65535, 64, Kind::Exact}},
           Case{"add,3", std::nullopt},
           Case{"add,31,3,31", std::nullopt},
           Case{"add,3,3,31", std::nullopt},
           Case{"add,0,3,16", std::nullopt},
           Case{"add,3,31,0", std::nullopt},
           Case{"add,3,31,65", std::nullopt},
           Case{"add,3,65536,16", std::nullopt},
           Case{"xor,3,31,31,carry", std::nullopt},
           Case{"xor,3,31,31,loose", std::nullopt},
           Case{"mul,3,31,31", std::nullopt},
           Case{"add,3,31,31,", std::nullopt},
           Case{"add,+3,31,31", std::nullopt},
           Case{"add, 3,31,31", std::nullopt},
           Case{"add,3,31,31,loose,x", std::nullopt},
           Case{"ADD,3,31,31", std::nullopt},
           Case{"", std::nullopt},
       }) {
    EXPECT_EQ(Rules::Parse(c.text), c.rule) << c.text;
    if (c.rule) {
      EXPECT_EQ(Rules::Parse(Rules::NameOf(*c.rule).View()), c.rule) << c.text;
    }
  }
  EXPECT_EQ(Rules::NameOf(*Rules::Parse("rsub,37,100,30,exact")).View(), "rsub,37,100,30");
  EXPECT_EQ(Rules::NameOf(*Rules::Parse("sub,10,24,24,carry")).View(), "sub,10,24,24,carry");
}

// The words in blocks of the given sizes, round and round, up to the
// first break.
template <typename Word>
std::optional<Rules::Break> Checked(const Rule& r, const std::vector<std::uint64_t>& x,
                                    std::initializer_list<std::size_t> blocks) {
  std::vector<Word> words(x.begin(), x.end());
  Rules::Check<Word> check(r);
  std::size_t at = 0;
  for (auto size = blocks.begin(); at < words.size(); ++size) {
    if (size == blocks.end()) size = blocks.begin();
    std::size_t n = std::min(*size, words.size() - at);
    if (std::optional<Rules::Break> b = check.Next({words.data() + at, n})) return b;
    at += n;
  }
  return std::nullopt;
}

template <typename Word>
void ExpectHeldAndBroken(const Rule& r) {
  SCOPED_TRACE(std::string(Rules::NameOf(r).View()));
  const std::size_t n = 5000;
  std::vector<std::uint64_t> x = Following(r, n, r.bits * 131 + r.longLag);
  for (auto blocks : {std::initializer_list<std::size_t>{n}, {1}, {7, 300}, {1000, 3}}) {
    EXPECT_EQ(Checked<Word>(r, x, blocks), std::nullopt);
  }
  const std::uint64_t mask = Rules::MaskOf(r);
  // A word changed in its lowest bit, or its highest, breaks the rule there:
  // the rule gives the word as it was. A loose rule may take a low bit,
  // and so may the first word after the window of a carrying one, which
  // tells the carry.
  for (std::size_t at : {std::size_t{r.longLag}, std::size_t{r.longLag + 1}, std::size_t{2999}}) {
    for (std::uint64_t bit : {std::uint64_t{1}, (mask >> 1) + 1}) {
      bool taken = r.kind == Kind::Loose || (r.kind == Kind::Carry && at == r.longLag);
      if (taken && bit == 1) continue;
      std::vector<std::uint64_t> y = x;
      y[at] ^= bit;
      std::optional<Rules::Break> b = Checked<Word>(r, y, {7, 300});
      ASSERT_TRUE(b) << "at " << at;
      EXPECT_EQ(b->at, at);
      if (r.kind == Kind::Exact) {
        EXPECT_EQ(b->expected, x[at]);
      }
    }
  }
}

// A loose rule takes its value and the one next to it in the carry's
// direction, nothing further and nothing the other way.
TEST(RuleTest, ALooseRuleTakesOneOffInTheCarrysDirectionAlone) {
  for (Op op : {Op::Add, Op::Sub, Op::Rsub}) {
    const Rule r{op, 3, 31, 31, Kind::Loose};
    std::vector<std::uint64_t> x = Following(r, 200, 3);
    std::uint64_t a = x[100 - 3], b = x[100 - 31];
    if (op == Op::Rsub) std::swap(a, b);
    const std::uint64_t mask = Rules::MaskOf(r);
    const std::uint64_t v = (op == Op::Add ? a + b : a - b) & mask;
    const std::uint64_t toward = op == Op::Add ? 1 : mask;  // +1, or -1 modulo 2^31
    for (std::uint64_t off : {std::uint64_t{0}, toward, 2 * toward, mask + 1 - toward}) {
      std::vector<std::uint64_t> y(x.begin(), x.begin() + 101);
      y[100] = (v + off) & mask;
      bool held = off == 0 || off == toward;
      EXPECT_EQ(Checked<std::uint32_t>(r, y, {101}).has_value(), !held)
          << Rules::NameOf(r).View() << " off " << off;
    }
  }
}

TEST(RuleTest, StreamsOfEveryRuleHoldAndAChangedWordBreaksThemThere) {
  for (Op op : {Op::Add, Op::Sub, Op::Rsub, Op::Xor}) {
    for (Kind kind : {Kind::Exact, Kind::Carry, Kind::Loose}) {
      if (op == Op::Xor && kind != Kind::Exact) continue;
      ExpectHeldAndBroken<std::uint16_t>(Rule{op, 24, 55, 16, kind});
      ExpectHeldAndBroken<std::uint16_t>(Rule{op, 1, 2, 15, kind});
      ExpectHeldAndBroken<std::uint32_t>(Rule{op, 3, 31, 31, kind});
      ExpectHeldAndBroken<std::uint32_t>(Rule{op, 10, 24, 32, kind});
      ExpectHeldAndBroken<std::uint64_t>(Rule{op, 5, 12, 48, kind});
      ExpectHeldAndBroken<std::uint64_t>(Rule{op, 273, 607, 64, kind});
      ExpectHeldAndBroken<std::uint64_t>(Rule{op, 3, 31, 7, kind});
    }
  }
}

// The first word after the window tells the carry: a word that is neither
// value is the break, and the rule then gives the value without a carry.
TEST(RuleTest, TheFirstCarryIsTheOneTheWordHoldsWith) {
  const Rule r{Op::Sub, 10, 24, 24, Kind::Carry};
  std::vector<std::uint64_t> x = Following(r, 100, 7);
  std::uint64_t plain = (x[24 - 10] - x[0]) & 0xFFFFFF;
  for (std::uint64_t first : {plain, (plain - 1) & 0xFFFFFF}) {
    std::vector<std::uint64_t> y = x;
    y[24] = first;
    std::optional<Rules::Break> b = Checked<std::uint32_t>(r, {y.begin(), y.begin() + 25}, {25});
    EXPECT_EQ(b, std::nullopt) << first;
  }
  std::vector<std::uint64_t> y(x.begin(), x.begin() + 25);
  y[24] = (plain + 1) & 0xFFFFFF;
  std::optional<Rules::Break> b = Checked<std::uint32_t>(r, y, {25});
  ASSERT_TRUE(b);
  EXPECT_EQ(b->at, 24u);
  EXPECT_EQ(b->expected, plain);
}

// Words at the edges of the arithmetic, each stream with what the rule
// says of it: held, or broken at a word with the value the rule gives
// there (the carry taken into it).
TEST(RuleTest, WordsAtTheEdgesHoldOrBreakWhereTheArithmeticSays) {
  constexpr std::uint64_t kMax = ~std::uint64_t{0};
  struct Case {
    const char* rule;
    std::vector<std::uint64_t> words;
    std::optional<std::uint64_t> breaksAt, expected;
  };
  for (const Case& c : {
           // 0 + (2^64 - 1) + 1 carries out of 64 bits into the next word.
           Case{"add,1,2,64,carry", {kMax, 0, 0, 1}, {}, {}},
           Case{"add,1,2,64,carry", {kMax, 0, 0, 2}, 3, 1},
           // Equal words less a borrow of 1 borrow again, in 16 and 64 bits.
           Case{"sub,1,2,16,carry", {7, 7, 65535, 65527}, {}, {}},
           Case{"sub,1,2,64,carry", {7, 7, kMax, kMax - 8}, {}, {}},
           Case{"sub,1,2,64,carry", {7, 7, 0, kMax - 6}, {}, {}},
           // 8 bits wrap at 256, also in words of 16.
           Case{"add,1,2,8", {200, 100, 44, 144}, {}, {}},
           // The first word after the window two off is no carry and no
           // loose one off.
           Case{"add,1,2,16,loose", {1, 2, 5}, 2, 3},
           Case{"add,1,2,16,carry", {1, 2, 5}, 2, 3},
           Case{"add,1,2,16,loose", {1, 2, 4}, {}, {}},
           // A carrying break names the value with the carry it takes.
           Case{"add,1,2,16,carry", {65535, 1, 1, 7}, 3, 3},
           Case{"sub,1,2,16,carry", {1, 0, 65535, 9}, 3, 65534},
       }) {
    SCOPED_TRACE(c.rule);
    const Rule r = *Rules::Parse(c.rule);
    std::optional<Rules::Break> b = r.bits <= 16 ? Checked<std::uint16_t>(r, c.words, {1})
                                                 : Checked<std::uint64_t>(r, c.words, {1});
    EXPECT_EQ(b.has_value(), c.breaksAt.has_value());
    if (b && c.breaksAt) {
      EXPECT_EQ(b->at, *c.breaksAt);
      EXPECT_EQ(b->expected, *c.expected);
    }
  }
}

// Every path holds whole blocks of words to the rule, the width with it
// and a carry confirmed from the words, and does the work itself: a path
// that fell to the scalar loops would give the same answers, only slower.
// A word changed anywhere, a word one off where the carry says it is not
// (the fault of a carry not confirmed), and a word wider than the rule all
// break the rule at that word, in whatever block they lie.
TEST(RulePaths, EachHoldsWholeBlocksAndNamesTheFirstWordThatBreaksThem) {
  constexpr std::size_t kN = 6000;
  for (const char* text : {"add,24,55,16", "sub,5,12,15", "add,3,31,31,loose",
                           "rsub,10,24,24,carry", "add,10,24,24,carry", "sub,5,12,48,carry",
                           "add,273,607,64", "xor,3,31,40", "rsub,3,31,63,loose"}) {
    SCOPED_TRACE(text);
    const Rule r = *Rules::Parse(text);
    const std::vector<std::uint64_t> x = Following(r, kN, 11);
    auto check = [&](const std::vector<std::uint64_t>& y) {
      return r.bits <= 16   ? Checked<std::uint16_t>(r, y, {kN})
             : r.bits <= 32 ? Checked<std::uint32_t>(r, y, {kN})
                            : Checked<std::uint64_t>(r, y, {kN});
    };
    Widths::Each([&] {
      auto handled =
          Widths::Handled(Vector::Kernel::RuleCheck, [&] { EXPECT_EQ(check(x), std::nullopt); });
      // All but the window, the word that confirms a carry, and the last
      // few that the generator's own kernels leave to the scalar loop.
      EXPECT_GE(handled[Widths::Fastest(Vector::Width::Avx512)] + r.longLag + 32, kN);
      const std::uint64_t mask = Rules::MaskOf(r);
      for (std::size_t at : {std::size_t{r.longLag + 2}, std::size_t{1500}, std::size_t{kN - 1}}) {
        std::vector<std::uint64_t> changes = {x[at] ^ ((mask >> 1) + 1)};
        if (r.kind != Kind::Loose) changes.push_back((x[at] + 1) & mask);
        if (r.kind == Kind::Carry) changes.push_back((x[at] - 1) & mask);
        if (mask != Bits::MaskOf(r.bits <= 16 ? 16 : r.bits <= 32 ? 32 : 64)) {
          changes.push_back(x[at] | (mask + 1));
        }
        for (std::uint64_t changed : changes) {
          std::vector<std::uint64_t> y = x;
          y[at] = changed;
          std::optional<Rules::Break> b = check(y);
          ASSERT_TRUE(b) << at << " " << changed;
          EXPECT_EQ(b->at, at) << changed;
        }
      }
    });
  }
}

}  // namespace
