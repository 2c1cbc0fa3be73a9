// The vector paths' tests run every path this build has and this
// processor runs.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include "vector/Vector.h"

namespace Widths {

inline const char* NameOf(Vector::Width w) {
  switch (w) {
    case Vector::Width::Scalar:
      return "scalar";
    case Vector::Width::Sse2:
      return "SSE2";
    case Vector::Width::Avx2:
      return "AVX2";
    default:
      return "AVX-512";
  }
}

inline constexpr Vector::Width kAll[Vector::kWidths] = {Vector::Width::Scalar, Vector::Width::Sse2,
                                                        Vector::Width::Avx2, Vector::Width::Avx512};

// Runs body with each such width in use, narrowest first, and leaves the
// widest in use after.
template <typename Body>
void Each(Body body) {
  for (Vector::Width w : kAll) {
    if (w > Vector::Widest()) break;
    Vector::Use(w);
    SCOPED_TRACE(NameOf(w));
    body();
  }
  Vector::Use(Vector::Widest());
}

// The values that body had the kernel handle on each path, narrowest first.
template <typename Body>
std::array<std::uint64_t, Vector::kWidths> Handled(Vector::Kernel k, Body body) {
  std::array<std::uint64_t, Vector::kWidths> before{}, after{};
  for (std::size_t w = 0; w < Vector::kWidths; ++w) before[w] = Vector::Counted(k, kAll[w]);
  body();
  for (std::size_t w = 0; w < Vector::kWidths; ++w)
    after[w] = Vector::Counted(k, kAll[w]) - before[w];
  return after;
}

// The widest path up to the one in use that a kernel has (the generators
// and the classes have none beyond SSE2), as an index into Handled's.
inline std::size_t Fastest(Vector::Width widest) {
  return static_cast<std::size_t>(Vector::UpTo(widest));
}

}  // namespace Widths
