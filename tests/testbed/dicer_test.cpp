/*
 * Compares the self-test's verdict and the threaded class counts with results worked out by
 * drawing one value at a time. Cases expected to stop the process run in a child and are judged by
 * its output and status 255; the counting cases run in the test process. The generator's state is
 * shared by the whole process, so each case seeds or sets it first, and the processor count is set
 * to 1 or 8 to compare the two ways of working.
 */
#include "testbed/dicer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "generators/Jump.h"
#include "generators/RNG.h"
#include "generators/RandLib.h"
#include "platform/FakePlatform.h"
#include "process/Lib3.h"
#include "support/Child.h"

namespace {

class dicerTest : public Child::InTempDir {};

TEST_F(dicerTest, DisagreementOfTheGeneratorsStopsWithItsDrawNumber) {
  Child::Outcome r = Child::Run(
      [] {
        Lib3::Init();
        RandLib::Init();
        RNG::SetSeed(12345);
        RNG::Card(0);  // the generator under test is one draw ahead
        dicer::Test();
      },
      dir);
  EXPECT_EQ(r.out, "ExceptionTest: 1\r\nRandLibTest: not equal, 1\r\n");
  EXPECT_EQ(r.status, 255);
}

TEST_F(dicerTest, ExplicitlySeededReferenceDiffersAtOnce) {
  Child::Outcome r = Child::Run(
      [] {
        Lib3::Init();
        RandLib::Init();
        RandLib::SEED(12345);
        RNG::SetSeed(12345);
        dicer::Test();
      },
      dir);
  EXPECT_EQ(r.out, "ExceptionTest: 1\r\nRandLibTest: not equal, 1\r\n");
  EXPECT_EQ(r.status, 255);
}

// The generator under test with one entry of its window changed: the first
// draw it spoils is found by drawing both generators literally.
class dicerFault : public dicerTest, public ::testing::WithParamInterface<std::uint32_t> {};

TEST_P(dicerFault, FirstDisagreementIsFoundAcrossThreads) {
  RNG::SetSeed(12345);
  RNG::TState faulty = RNG::State();
  // Adding the length before subtracting keeps the unsigned index from wrapping below zero: with i
  // at 10 and a parameter of 30 the entry is kLength - 20.
  std::uint32_t entry = (faulty.i + Jump::kLength - GetParam()) % Jump::kLength;
  faulty.d[entry] = static_cast<std::uint16_t>(faulty.d[entry] + 1);
  // A copy is drawn from, so that faulty reaches the child with no draw spent.
  RNG::TState gen = faulty;
  RandLib::TState ref{};
  // Draws are numbered from 1: a mismatch in the very first pair leaves 1, the number the
  // self-test prints.
  std::uint32_t first = 1;
  while (RandLib::Draw(ref) == RNG::Next(gen)) ++first;
  Child::Outcome r = Child::Run(
      [&faulty] {
        Fake::SetProcessorCount(8);
        Lib3::Init();
        RandLib::Init();
        RNG::SetState(faulty);
        dicer::Test();
      },
      dir);
  EXPECT_EQ(r.out, "ExceptionTest: 1\r\nRandLibTest: not equal, " + std::to_string(first) + "\r\n");
  EXPECT_EQ(r.status, 255);
}

// The window's entries counted from the oldest.
INSTANTIATE_TEST_SUITE_P(Entries, dicerFault, ::testing::Values(0u, 30u, 31u, 54u));

struct CountCase {
  std::uint32_t cnt, rng, cls;
};

class dicerCount : public ::testing::TestWithParam<CountCase> {};

TEST_P(dicerCount, ThreadsCountAsOneThreadAndLeaveTheGeneratorWhereItWould) {
  const CountCase& c = GetParam();
  RNG::SetSeed(12345);
  RNG::TState start = RNG::State();
  dicer::TTable one, many;
  Fake::SetProcessorCount(1);
  dicer::Count(one, c.cnt, c.rng, c.cls);
  RNG::TState afterOne = RNG::State();
  // Both runs must begin at the same state, or neither their counts nor their end states could be
  // compared.
  RNG::SetState(start);
  Fake::SetProcessorCount(8);
  dicer::Count(many, c.cnt, c.rng, c.cls);
  Fake::SetProcessorCount(1);
  EXPECT_EQ(many.cls, one.cls);
  EXPECT_EQ(std::vector<std::uint32_t>(many.prbs, many.prbs + many.cls),
            std::vector<std::uint32_t>(one.prbs, one.prbs + one.cls));
  EXPECT_TRUE(RNG::State() == afterOne);
  RNG::TState literal = start;
  // Sized by the classes found, not those asked for: 1000 values in 7 classes give a width of 142,
  // and value 999 falls in class 7, an eighth one.
  std::vector<std::uint32_t> counts(one.cls);
  std::uint32_t w = c.rng / c.cls;
  for (std::uint32_t k = 0; k < c.cnt; ++k) ++counts[RNG::Next(literal) % c.rng / w];
  EXPECT_EQ(std::vector<std::uint32_t>(one.prbs, one.prbs + one.cls), counts);
  EXPECT_TRUE(literal == afterOne);
}

// Several ranges don't divide evenly: 509 by 255 gives width 1 and so 509 classes, 65535 by 2
// gives width 32767 and a third class of one value.
INSTANTIATE_TEST_SUITE_P(
    Cases, dicerCount,
    ::testing::Values(CountCase{8400000, 65536, 17}, CountCase{8400001, 1000, 7},
                      CountCase{3145729, 509, 255}, CountCase{2100000, 65535, 2},
                      CountCase{12345, 10, 3}, CountCase{100003, 10, 10}, CountCase{5000, 1, 1},
                      CountCase{3000001, 65536, 6}, CountCase{3000000, 65536, 1}));

}  // namespace
