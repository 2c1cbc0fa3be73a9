/*
 * Checks 32-bit wrapping of sums and of differences, second argument minus first.
 */
#include "process/Tmr0.h"

#include <gtest/gtest.h>

namespace {

TEST(Tmr0, ArithmeticWrapsModulo2To32) {
  EXPECT_EQ(Tmr0::Add(0xFFFFFFFFu, 2), 1u);
  EXPECT_EQ(Tmr0::Diff(0xFFFFFFF0u, 16), 32u);
  EXPECT_EQ(Tmr0::Diff(5, 5), 0u);
  EXPECT_EQ(Tmr0::Diff(6, 5), 0xFFFFFFFFu);
}

}  // namespace
