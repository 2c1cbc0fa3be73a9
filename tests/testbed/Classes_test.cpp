#include "testbed/Classes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// The class of every generator value as (x mod rng) div w gives it, for
// the values at once (the vector path) and one at a time.
void ExpectExact(std::uint32_t rng, std::uint32_t cls) {
  std::uint32_t w = rng / cls;
  std::uint32_t classes = (rng + w - 1) / w;
  Classes::Layout l = Classes::Prepare(rng, w, classes);
  std::vector<std::uint16_t> s(65536), c(65536), one(1);
  for (std::uint32_t k = 0; k < 65536; ++k) s[k] = static_cast<std::uint16_t>(k);
  Classes::Find(l, s.data(), c.data(), s.size());
  for (std::uint32_t k = 0; k < 65536; ++k) {
    ASSERT_EQ(c[k], k % rng / w) << "rng " << rng << " cls " << cls << " value " << k;
  }
  for (std::uint32_t k : {0u, 1u, w - 1, std::min(w, 65535u), 65534u, 65535u}) {
    Classes::Find(l, &s[k], one.data(), 1);
    ASSERT_EQ(one[0], k % rng / w) << "rng " << rng << " cls " << cls << " value " << k;
  }
}

TEST(ClassesTest, EveryWidthOfTheFullRangeIsExact) {
  for (std::uint32_t cls = 1; cls <= 255; ++cls) ExpectExact(65536, cls);
}

TEST(ClassesTest, ASpreadOfSmallerRangesIsExact) {
  for (std::uint32_t rng = 1; rng < 65536; rng += rng < 700 ? 23 : 2039) {
    for (std::uint32_t cls : {1u, 2u, 7u, 17u, 255u}) {
      if (cls <= rng) ExpectExact(rng, cls);
    }
  }
  ExpectExact(65535, 2);
  ExpectExact(1000, 7);
  ExpectExact(509, 255);
}

}  // namespace
