// Whether the vector paths are built: on machines with SSE2, unless the
// build asks for the scalar paths alone (DICER_SCALAR), which the tests
// then check in their place.
#pragma once

#if defined(__SSE2__) && !defined(DICER_SCALAR)
#define DICER_VECTOR 1
#include <emmintrin.h>
#endif
