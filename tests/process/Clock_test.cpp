#include "process/Clock.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/FakePlatform.h"

namespace {

std::string Show(std::uint32_t clock) {
  Fake::SetClock(clock);
  return std::to_string(Clock::Ticks()) + " ";
}

TEST(ClockTest, CountsElapsedMillisecondsAcrossTheCounterWrap) {
  Fake::Scope fake;
  Fake::SetClock(0xFFFFFFF0u);
  Clock::Start();
  std::string shown = Show(0xFFFFFFF0u);
  shown += Show(0xFFFFFFF0u);  // the same millisecond
  shown += Show(0xFFFFFFFFu);
  shown += Show(16);  // the system counter wrapped
  shown += Show(0x80000010u);
  shown += Show(0x00000010u);  // the count itself wrapped after 2^32 ms
  shown += Show(0x00000013u);
  EXPECT_EQ(shown, "0 0 15 32 2147483680 32 35 ");
}

}  // namespace
