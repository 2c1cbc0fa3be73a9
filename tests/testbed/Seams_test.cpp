// The seams between the chunks that threads take, checked against a jump
// ahead that is wrong: this executable links the definition below in place
// of the generators' own, so that every chunk starts where the whole run
// starts, wherever it should begin.
#include <gtest/gtest.h>

#include "generators/Jump.h"
#include "generators/RNG.h"
#include "generators/RandLib.h"
#include "platform/FakePlatform.h"
#include "process/Lib3.h"
#include "support/Child.h"
#include "testbed/dicer.h"

namespace Jump {

void Ahead(std::uint16_t (&)[kLength], std::uint64_t) {}

}  // namespace Jump

namespace {

class Seams : public Child::InTempDir {};

TEST_F(Seams, AWrongJumpStopsTheSelfTest) {
  Child::Outcome r = Child::Run(
      [] {
        Fake::SetProcessorCount(8);
        Lib3::Init();
        RandLib::Init();
        RNG::SetSeed(12345);
        dicer::Test();
      },
      dir);
  EXPECT_EQ(r.out, "ExceptionTest: 1\r\n");
  EXPECT_EQ(r.err, "RandLibTest: the jump ahead of the reference disagrees with its draws\r\n");
  EXPECT_EQ(r.status, 255);
}

TEST_F(Seams, AWrongJumpStopsTheCheck) {
  Child::Outcome r = Child::Run(
      [] {
        Fake::SetProcessorCount(8);
        Lib3::Init();
        RNG::SetSeed(12345);
        dicer::TTable t;
        dicer::Count(t, 8400000, 65536, 17);
      },
      dir);
  EXPECT_EQ(r.err, "Check: the jump ahead of the generator disagrees with its draws\r\n");
  EXPECT_EQ(r.status, 255);
}

}  // namespace
