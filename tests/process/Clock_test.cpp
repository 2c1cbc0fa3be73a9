#include "process/Clock.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/FakePlatform.h"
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

}  // namespace
