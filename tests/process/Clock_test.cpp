#include "process/Clock.h"

#include <gtest/gtest.h>

#include <string>

#include "logging/LogFile.h"
#include "platform/FakePlatform.h"
#include "process/Exit.h"
#include "support/Child.h"

namespace {

class ClockTest : public Child::InTempDir {};

void Show(std::uint32_t clock) {
  Fake::SetClock(clock);
  Fake::Out() += std::to_string(Clock::Ticks()) + " ";
}

TEST_F(ClockTest, CountsElapsedMillisecondsAcrossTheCounterWrap) {
  Child::Outcome r = Child::Run(
      [] {
        Fake::SetClock(0xFFFFFFF0u);
        Clock::Start();
        Show(0xFFFFFFF0u);
        Show(0xFFFFFFF0u);  // the same millisecond
        Show(0xFFFFFFFFu);
        Show(16);  // the system counter wrapped
        Show(0x80000010u);
        Show(0x00000010u);  // the count itself wrapped after 2^32 ms
        Show(0x00000013u);
      },
      dir);
  EXPECT_EQ(r.out, "0 0 15 32 2147483680 32 35 ");
}

TEST_F(ClockTest, ARefusedPeriodStopsStartUp) {
  Child::Outcome r = Child::Run(
      [] {
        Fake::Fail(Fake::Call::BeginFinePeriod);
        Clock::Start();
        Fake::Out() += "went on";
      },
      dir);
  EXPECT_EQ(r.err, "MMSys: timeBeginPeriod failed\r\n");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.status, 255);
}

TEST_F(ClockTest, APeriodNotGivenBackEndsWith9AfterTheLogClosed) {
  Child::Outcome r = Child::Run(
      [] {
        Clock::Start();
        LogFile::Open();
        Fake::Fail(Fake::Call::EndFinePeriod);
        Exit::SetReturnCode(0);
        Exit::Stop();
      },
      dir);
  EXPECT_EQ(r.err, "MMSys: timeEndPeriod failed\r\n");
  EXPECT_EQ(r.status, 9);
  std::string log = Child::ReadFile(Path("dicer.log"));
  EXPECT_TRUE(log.ends_with(" Log      M DoneModule rc 0\r\n")) << log;
}

}  // namespace
