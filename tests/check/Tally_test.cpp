#include "check/Tally.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/FakePlatform.h"
#include "support/Widths.h"

namespace {

namespace LF = LaggedFibonacci;

struct CountCase {
  std::uint32_t probes, range, classes;
};

class TallyCount : public ::testing::TestWithParam<CountCase> {};

std::vector<std::uint32_t> CountsOf(const Tally::ClassTable& t) {
  return {t.counts, t.counts + t.layout.classes};
}

Tally::ClassTable Counted(LF::State& g, const CountCase& c) {
  return *Tally::OfGenerator(*Classes::LayOut(c.range, c.classes), g, c.probes);
}

// On every path, the scalar one and the vector one, which counts in threes
// up to 18 classes and in pairs up to 32.
TEST_P(TallyCount, ThreadsCountAsOneThreadAndLeaveTheGeneratorWhereItWould) {
  const CountCase& c = GetParam();
  Fake::Scope fake;
  Widths::Each([&c] {
    const LF::State start = LF::Seeded(12345);
    LF::State afterOne = start, afterMany = start;
    Fake::SetProcessorCount(1);
    Tally::ClassTable one = Counted(afterOne, c);
    Fake::SetProcessorCount(8);
    Tally::ClassTable many = Counted(afterMany, c);
    EXPECT_EQ(many.layout.classes, one.layout.classes);
    EXPECT_EQ(CountsOf(many), CountsOf(one));
    EXPECT_EQ(one.probes, c.probes);
    EXPECT_TRUE(afterMany == afterOne);
    LF::State literal = start;
    std::vector<std::uint32_t> counts(one.layout.classes);
    std::uint32_t w = c.range / c.classes;
    for (std::uint32_t k = 0; k < c.probes; ++k) ++counts[LF::Draw(literal) % c.range / w];
    EXPECT_EQ(CountsOf(one), counts);
    EXPECT_TRUE(literal == afterOne);
  });
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TallyCount,
    ::testing::Values(CountCase{8400000, 65536, 17}, CountCase{8400001, 1000, 7},
                      CountCase{3145729, 509, 255}, CountCase{2100000, 65535, 2},
                      CountCase{12345, 10, 3}, CountCase{100003, 10, 10}, CountCase{5000, 1, 1},
                      CountCase{3000001, 65536, 6}, CountCase{3000000, 65536, 1},
                      CountCase{3000007, 65536, 25}, CountCase{2000002, 1000, 30}));

// Where the range divides 65536 the verdict expects what the table does;
// elsewhere the values below 65536 mod range come once more in 65536
// words, so the low classes expect more.
TEST(TallyRows, TheVerdictExpectsWhatUniformWordsReducedByTheRangeGive) {
  Tally::ClassTable even{*Classes::LayOut(65536, 16), {}, 65536};
  for (std::uint32_t i = 0; i < 16; ++i) {
    EXPECT_EQ(Tally::RowOf(even, i).expected, 4096);
    EXPECT_EQ(Tally::WordsExpected(even, i), 4096);
  }
  // 65536 = 6553 * 10 + 6: the values 0 to 5 come 6554 times, 6 to 9 6553.
  Tally::ClassTable odd{*Classes::LayOut(10, 2), {}, 65536};
  EXPECT_EQ(Tally::RowOf(odd, 0).expected, 32768);
  EXPECT_EQ(Tally::WordsExpected(odd, 0), 5 * 6554);
  EXPECT_EQ(Tally::WordsExpected(odd, 1), 6554 + 4 * 6553);
}

}  // namespace
