#include "check/Classes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "support/Widths.h"

namespace {

// The class of every generator value as (x mod range) div w gives it, for
// the values at once (the vector path) and one at a time.
void ExpectExact(std::uint32_t range, std::uint32_t requested) {
  Classes::Layout l = *Classes::LayOut(range, requested);
  std::uint32_t w = l.width;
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

// The generator's probes are counted on the path in use, for the default
// check's classes and for a range that is not a power of two: on a vector
// path up to 18 classes in groups (their classes found on the widest path
// the processor has), up to 32 in pairs.
TEST(ClassesTest, TheTallyTakesThePathInUse) {
  Widths::Each([] {
    const bool vector = Vector::InUse() != Vector::Width::Scalar;
    for (std::uint32_t requested : {17u, 30u, 200u}) {
      Classes::Layout l = *Classes::LayOut(65536, requested);
      EXPECT_EQ(l.grouped, vector && l.classes <= 18) << requested;
      EXPECT_EQ(l.paired, vector && l.classes > 18 && l.classes <= 32) << requested;
    }
    for (std::uint32_t range : {65536u, 600u}) {
      Classes::Layout l = *Classes::LayOut(range, 17);
      LaggedFibonacci::State g = LaggedFibonacci::Seeded(LaggedFibonacci::kRunSeed);
      std::uint32_t probes[Classes::kMaxClasses] = {};
      auto counted =
          Widths::Handled(Vector::Kernel::Classes, [&] { Classes::Tally(l, g, 100000, probes); });
      // AVX-512 leaves each block's last vectors of a group to SSE2, and
      // SSE2 the values after its last whole vector to the scalar path.
      // The classes have no AVX2 kernel.
      const Vector::Width widest =
          Vector::InUse() == Vector::Width::Avx2 ? Vector::Width::Sse2 : Vector::InUse();
      const std::uint64_t blocks = 100000 / 4096 + 1;
      EXPECT_GE(counted[static_cast<std::size_t>(widest)], 100000u - blocks * 96) << range;
      if (vector) {
        EXPECT_GE(counted[1] + counted[2] + counted[3], 100000u - 7) << range;
      }
    }
  });
}

// The first rule that fails names the refusal: the range before the class
// count, the count before the two together.
TEST(ClassesTest, ParametersThatCannotBeLaidOutAreRefusedByTheFirstRule) {
  struct Case {
    std::uint32_t range, classes;
    std::string_view refusal;
  };
  for (const Case& c :
       {Case{0, 0, "Invalid value range"}, Case{65537, 256, "Invalid value range"},
        Case{65536, 0, "Invalid class count"}, Case{65536, 256, "Invalid class count"},
        Case{5, 6, "Class count too large for value range"}, Case{5, 5, ""}, Case{1, 1, ""},
        Case{65536, 255, ""}}) {
    Expected<Classes::Layout> laid = Classes::LayOut(c.range, c.classes);
    EXPECT_EQ(laid.Refused() ? laid.Why() : "", c.refusal) << c.range << " " << c.classes;
  }
}

TEST(ClassesTest, EveryWidthOfTheFullRangeIsExact) {
  Widths::Each([] {
    for (std::uint32_t classes = 1; classes <= 255; ++classes) ExpectExact(65536, classes);
  });
}

TEST(ClassesTest, ASpreadOfSmallerRangesIsExact) {
  Widths::Each([] {
    for (std::uint32_t range = 1; range < 65536; range += range < 700 ? 23 : 2039) {
      for (std::uint32_t classes : {1u, 2u, 7u, 17u, 255u}) {
        if (classes <= range) ExpectExact(range, classes);
      }
    }
    ExpectExact(65535, 2);
    ExpectExact(1000, 7);
    ExpectExact(509, 255);
  });
}

struct Laid {
  std::uint32_t range, requested;
  std::uint32_t classes, width, last;
};

// The widths of the classes: all but the last of range div requested, the
// last what remains, so that the count in use can pass the one requested.
TEST(ClassesTest, TheRangeIsLaidOutInClassesOfOneWidthAndARest) {
  for (const Laid& c :
       {Laid{65536, 17, 18, 3855, 1}, Laid{600, 255, 300, 2, 2}, Laid{509, 255, 509, 1, 1},
        Laid{1, 1, 1, 1, 1}, Laid{65536, 1, 1, 65536, 65536}, Laid{65535, 2, 3, 32767, 1},
        Laid{1000, 7, 8, 142, 6}}) {
    Classes::Layout l = *Classes::LayOut(c.range, c.requested);
    EXPECT_EQ(l.classes, c.classes) << c.range << " " << c.requested;
    EXPECT_EQ(l.width, c.width);
    std::uint32_t sum = 0;
    for (std::uint32_t k = 0; k + 1 < l.classes; ++k) {
      EXPECT_EQ(l.widths[k], c.width);
      sum += l.widths[k];
    }
    EXPECT_EQ(l.widths[l.classes - 1], c.last);
    EXPECT_EQ(sum + l.widths[l.classes - 1], c.range) << "the classes cover the range";
  }
}

}  // namespace
