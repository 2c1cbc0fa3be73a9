// The vector paths' tests run every path this build has and this
// processor runs.
#pragma once

#include <gtest/gtest.h>

#include "vector/Vector.h"

namespace Widths {

inline const char* NameOf(Vector::Width w) {
  switch (w) {
    case Vector::Width::Scalar:
      return "scalar";
    case Vector::Width::Sse2:
      return "SSE2";
    default:
      return "AVX2";
  }
}

// Runs body with each such width in use, narrowest first, and leaves the
// widest in use after.
template <typename Body>
void Each(Body body) {
  for (Vector::Width w : {Vector::Width::Scalar, Vector::Width::Sse2, Vector::Width::Avx2}) {
    if (w > Vector::Widest()) break;
    Vector::Use(w);
    SCOPED_TRACE(NameOf(w));
    body();
  }
  Vector::Use(Vector::Widest());
}

}  // namespace Widths
