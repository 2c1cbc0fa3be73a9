#include "generators/SelfTest.h"

#include <gtest/gtest.h>

#include "generators/Jump.h"
#include "platform/FakePlatform.h"

namespace {

namespace LF = LaggedFibonacci;

// The first draw that differs, counted from 1, or the refusal.
std::string Compared(SelfTest::Generators& g) {
  Expected<SelfTest::Comparison> c = SelfTest::Compare(g);
  if (c.Refused()) return std::string(c.Why());
  return c->equal ? "equal " + std::to_string(c->draws) : "differs at " + std::to_string(c->draws);
}

TEST(SelfTest, BothGeneratorsEndWhereTheDrawsCompareLeaveThem) {
  Fake::Scope fake;
  Fake::SetProcessorCount(8);
  SelfTest::Generators g;
  EXPECT_EQ(Compared(g), "equal 33554432");
  LF::State tested = LF::Seeded(12345);
  LF::Skip(tested, 33554432);
  Reference::State reference = Reference::Unseeded();
  Reference::Skip(reference, 33554432);
  EXPECT_TRUE(g.tested == tested);
  EXPECT_TRUE(g.reference == reference);
}

// A generator one draw ahead, and a reference seeded as the generator is,
// differ at the first draw.
TEST(SelfTest, GeneratorsOutOfStepDifferAtOnce) {
  Fake::Scope fake;
  SelfTest::Generators ahead;
  LF::Draw(ahead.tested);
  EXPECT_EQ(Compared(ahead), "differs at 1");
  SelfTest::Generators seeded;
  seeded.reference = Reference::Seeded(12345);
  EXPECT_EQ(Compared(seeded), "differs at 1");
}

// The generator under test with one entry of its ring changed: the first
// draw it spoils is found by drawing both generators literally.
class SelfTestFault : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(SelfTestFault, TheFirstDisagreementIsFoundAcrossThreads) {
  Fake::Scope fake;
  LF::State faulty = LF::Seeded(12345);
  std::uint32_t entry = (faulty.next + Jump::kLength - GetParam()) % Jump::kLength;
  faulty.history[entry] = static_cast<std::uint16_t>(faulty.history[entry] + 1);
  LF::State gen = faulty;
  Reference::State ref = Reference::Unseeded();
  std::uint32_t first = 1;
  while (Reference::Draw(ref) == LF::Draw(gen)) ++first;
  Fake::SetProcessorCount(8);
  SelfTest::Generators g;
  g.tested = faulty;
  EXPECT_EQ(Compared(g), "differs at " + std::to_string(first));
}

// The ring's entries counted from the oldest.
INSTANTIATE_TEST_SUITE_P(Entries, SelfTestFault, ::testing::Values(0u, 30u, 31u, 54u));

}  // namespace
