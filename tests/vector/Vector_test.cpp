#include "vector/Vector.h"

#include <gtest/gtest.h>

#if DICER_AVX2
#include <cpuid.h>
#endif

namespace {

#if DICER_AVX2
// The processor's own answer, read apart from the program's: AVX2 is bit
// 5 of leaf 7's EBX, and usable where the system saves the registers'
// upper halves (OSXSAVE, and bits 1 and 2 of XCR0).
bool ProcessorRunsAvx2() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (!__get_cpuid(1, &a, &b, &c, &d) || !(c & bit_OSXSAVE) || !(c & bit_AVX)) return false;
  unsigned low = 0, high = 0;
  __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
  if ((low & 6) != 6) return false;
  return __get_cpuid_count(7, 0, &a, &b, &c, &d) && (b & bit_AVX2);
}

// AVX-512 F and BW are bits 16 and 30 of leaf 7's EBX, usable where the
// system also saves the mask registers and the upper 16 registers whole
// (bits 5 to 7 of XCR0).
bool ProcessorRunsAvx512() {
  if (!ProcessorRunsAvx2()) return false;
  unsigned a = 0, b = 0, c = 0, d = 0, low = 0, high = 0;
  __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
  if ((low & 0xE6) != 0xE6) return false;
  return __get_cpuid_count(7, 0, &a, &b, &c, &d) && (b & bit_AVX512F) && (b & bit_AVX512BW);
}

Vector::Width WidestRun() {
  if (Vector::kAvx512 && ProcessorRunsAvx512()) return Vector::Width::Avx512;
  return ProcessorRunsAvx2() ? Vector::Width::Avx2 : Vector::Width::Sse2;
}
#endif

// The same on every system the program runs on: the Windows build, run
// under Wine, takes the path that the Linux build takes.
TEST(VectorTest, TheWidestPathIsTheWidestTheProcessorRuns) {
#if DICER_AVX2
  EXPECT_EQ(Vector::Widest(), WidestRun());
#else
  EXPECT_EQ(Vector::Widest(), Vector::kSse2 ? Vector::Width::Sse2 : Vector::Width::Scalar);
#endif
}

}  // namespace
