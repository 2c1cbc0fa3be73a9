#include "testbed/dicer.h"

#include <gtest/gtest.h>

#include "generators/RNG.h"
#include "generators/RandLib.h"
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

}  // namespace
