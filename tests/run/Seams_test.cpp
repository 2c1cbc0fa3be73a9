// The seams between the chunks that threads take, checked against a jump
// ahead that is wrong: this executable links the definition below in place
// of the generators' own, so that every chunk starts where the whole run
// starts, wherever it should begin.
#include <gtest/gtest.h>

#include "generators/Jump.h"
#include "platform/FakePlatform.h"
#include "run/TestBed.h"
#include "support/Child.h"

namespace Jump {

void Ahead(std::uint16_t (&)[kLength], std::uint64_t) {}

}  // namespace Jump

namespace {

class SeamsTest : public Child::InTempDir {};

TEST_F(SeamsTest, AWrongJumpStopsTheSelfTest) {
  Child::Outcome r = Child::Run(
      [] {
        Fake::SetProcessorCount(8);
        TestBed::Generators g;
        TestBed::SelfTest(g);
      },
      dir);
  EXPECT_EQ(r.out, "ExceptionTest: 1\r\n");
  EXPECT_EQ(r.err, "RandLibTest: the jump ahead of the reference disagrees with its draws\r\n");
  EXPECT_EQ(r.status, 255);
}

TEST_F(SeamsTest, AWrongJumpStopsTheCheck) {
  Child::Outcome r = Child::Run(
      [] {
        Fake::SetProcessorCount(8);
        LaggedFibonacci::State g = LaggedFibonacci::Seeded(12345);
        TestBed::Count(g, 8400000, 65536, 17);
      },
      dir);
  EXPECT_EQ(r.err, "Check: the jump ahead of the generator disagrees with its draws\r\n");
  EXPECT_EQ(r.status, 255);
}

}  // namespace
