// The generator's sequence as words for the test suites that read a
// stream (--emit): written to standard output in any word format of 16
// bits, from where the caller's state stands: by default the first draw
// after seeding with 12345 (8683, 32068, 5458, ...).
#pragma once

#include <cstdint>
#include <optional>

#include "generators/LaggedFibonacci.h"
#include "text/Expected.h"
#include "words/WordFormat.h"

namespace Emit {

// How a stream ended: the words written, whether the reader stopped
// reading (the normal end of an endless stream), and the error of a
// standard output that failed (a full disk), or 0.
struct Emitted {
  std::uint64_t words;
  bool readerStopped;
  int failed;
};

// Writes the words of g to standard output: `count` of them, or without
// end until the reader stops reading. Raw words to a terminal are refused
// before any is written: they would flood it with bytes that upset it
// until it is reset; text is for people too.
Expected<Emitted> Stream(LaggedFibonacci::State g, WordFormat format,
                         std::optional<std::uint64_t> count);

}  // namespace Emit
