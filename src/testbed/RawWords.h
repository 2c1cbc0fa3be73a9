// The generator's sequence as raw words for other programs: written to
// standard output for the test suites that read a stream of words, and
// compared with a file of words from another implementation. Both start
// with the first draw after seeding with 12345 (8683, 32068, 5458, ...),
// numbered from 1 as the self-test numbers its draws.
#pragma once

#include <cstdint>

#include "config/Options.h"

namespace RawWords {

// Writes the words to standard output, little-endian, two bytes each: as
// many as -n asks for, or without end until the reader stops reading,
// which is the normal end of an endless stream. A log line tells how many
// were written.
void Emit(const Options& o);

// Compares the words of the options' file with the sequence, prints and
// logs the outcome, and tells whether all were equal.
bool Verify(const Options& o);

}  // namespace RawWords
