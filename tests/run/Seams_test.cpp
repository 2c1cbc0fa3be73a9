// The seams between the chunks that threads take, checked against a jump
// ahead that is wrong: this executable links the definition below in place
// of the generators' own, so that every chunk starts where the whole run
// starts, wherever it should begin.
#include <gtest/gtest.h>

#include "check/Tally.h"
#include "generators/Jump.h"
#include "generators/SelfTest.h"
#include "platform/FakePlatform.h"

namespace Jump {

void Ahead(std::uint16_t (&)[kLength], std::uint64_t) {}

}  // namespace Jump

namespace {

TEST(Seams, AWrongJumpStopsTheSelfTest) {
  Fake::Scope fake;
  Fake::SetProcessorCount(8);
  SelfTest::Generators g;
  Expected<SelfTest::Comparison> c = SelfTest::Compare(g);
  ASSERT_TRUE(c.Refused());
  EXPECT_EQ(c.Why(), "RandLibTest: the jump ahead of the reference disagrees with its draws");
}

TEST(Seams, AWrongJumpStopsTheCheck) {
  Fake::Scope fake;
  Fake::SetProcessorCount(8);
  LaggedFibonacci::State g = LaggedFibonacci::Seeded(12345);
  Expected<Tally::ClassTable> t = Tally::OfGenerator(*Classes::LayOut(65536, 17), g, 8400000);
  ASSERT_TRUE(t.Refused());
  EXPECT_EQ(t.Why(), "Check: the jump ahead of the generator disagrees with its draws");
}

}  // namespace
