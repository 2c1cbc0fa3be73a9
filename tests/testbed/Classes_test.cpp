#include "testbed/Classes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// The class of every generator value as (x mod range) div w gives it, for
// the values at once (the vector path) and one at a time.
void ExpectExact(std::uint32_t range, std::uint32_t requested) {
  std::uint32_t w = range / requested;
  std::uint32_t classes = (range + w - 1) / w;
  Classes::Layout l = Classes::Prepare(range, w, classes);
  std::vector<std::uint16_t> s(65536), c(65536), one(1);
  for (std::uint32_t k = 0; k < 65536; ++k) s[k] = static_cast<std::uint16_t>(k);
  Classes::Find(l, s.data(), c.data(), s.size());
  for (std::uint32_t k = 0; k < 65536; ++k) {
    ASSERT_EQ(c[k], k % range / w)
        << "range " << range << " classes " << requested << " value " << k;
  }
  for (std::uint32_t k : {0u, 1u, w - 1, std::min(w, 65535u), 65534u, 65535u}) {
    Classes::Find(l, &s[k], one.data(), 1);
    ASSERT_EQ(one[0], k % range / w)
        << "range " << range << " classes " << requested << " value " << k;
  }
}

TEST(ClassesTest, EveryWidthOfTheFullRangeIsExact) {
  for (std::uint32_t classes = 1; classes <= 255; ++classes) ExpectExact(65536, classes);
}

TEST(ClassesTest, ASpreadOfSmallerRangesIsExact) {
  for (std::uint32_t range = 1; range < 65536; range += range < 700 ? 23 : 2039) {
    for (std::uint32_t classes : {1u, 2u, 7u, 17u, 255u}) {
      if (classes <= range) ExpectExact(range, classes);
    }
  }
  ExpectExact(65535, 2);
  ExpectExact(1000, 7);
  ExpectExact(509, 255);
}

}  // namespace
