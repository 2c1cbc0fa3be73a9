/*
 * Checks both refusals of the fine timer period: a refused begin comes back to the caller as a
 * value, a refused end surfaces in the exit sequence.
 */
#include "process/FinePeriod.h"

#include <gtest/gtest.h>

#include <string>

#include "logging/LogFile.h"
#include "platform/FakePlatform.h"
#include "process/Exit.h"
#include "support/Child.h"

namespace {

class FinePeriodTest : public Child::InTempDir {};

TEST(FinePeriod, ARefusedPeriodIsRefusedWithItsLine) {
  Fake::Scope fake;
  Fake::Fail(Fake::Call::BeginFinePeriod);
  Expected<Done> held = FinePeriod::Hold();
  ASSERT_TRUE(held.Refused());
  EXPECT_EQ(held.Why(), "MMSys: timeBeginPeriod failed");
}

TEST_F(FinePeriodTest, APeriodNotGivenBackEndsWith9AfterTheLogClosed) {
  Child::Outcome r = Child::Run(
      [] {
        // Held before the log opens: closing steps run newest first, so the log closes before the
        // period is given back.
        ASSERT_FALSE(FinePeriod::Hold().Refused());
        LogFile::Open();
        Fake::Fail(Fake::Call::EndFinePeriod);
        Exit::SetReturnCode(0);
        Exit::Stop();
      },
      dir);
  EXPECT_EQ(r.err, "MMSys: timeEndPeriod failed\r\n");
  EXPECT_EQ(r.status, 9);
  // The log still ends with rc 0, written before the failure turned the status into 9.
  std::string log = Child::ReadFile(Path("dicer.log"));
  EXPECT_TRUE(log.ends_with(" Log      M DoneModule rc 0\r\n")) << log;
}

}  // namespace
