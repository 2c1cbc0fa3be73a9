/*
 * Checks in child processes that a refused timer period stops the program during start-up, and
 * that one which cannot be given back spoils the final status.
 */
#include "process/MMSys.h"

#include <gtest/gtest.h>

#include "logging/Log.h"
#include "platform/FakePlatform.h"
#include "process/Lib3.h"
#include "support/Child.h"

namespace {

class MMSysTest : public Child::InTempDir {};

TEST_F(MMSysTest, RefusedPeriodStopsStartUp) {
  Child::Outcome r = Child::Run(
      [] {
        Fake::Fail(Fake::Call::TimeBeginPeriod);
        ::MMSys::Init();
        Fake::Out() += "went on";
      },
      dir);
  EXPECT_EQ(r.err, "MMSys: timeBeginPeriod failed\r\n");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.status, 255);
}

TEST_F(MMSysTest, PeriodNotGivenBackEndsWithNineAfterTheLogClosed) {
  Child::Outcome r = Child::Run(
      [] {
        // This is the only start-up call here, yet the period's release is tried at the end:
        // starting the log starts the period too.
        Log::Init();
        Fake::Fail(Fake::Call::TimeEndPeriod);
        Lib3::SetReturnCode(0);
        RTS::Halt(0);
      },
      dir);
  EXPECT_EQ(r.err, "MMSys: timeEndPeriod failed\r\n");
  EXPECT_EQ(r.status, 9);
  std::string log = Child::ReadFile(Path("dicer.log"));
  EXPECT_TRUE(log.ends_with(" Log      M DoneModule rc 0\r\n")) << log;
}

}  // namespace
