// The generator's sequence as words for other programs: written to
// standard output for the test suites that read a stream of words, and
// compared with a file of words from another implementation. Both start
// where the caller's state stands: by default at the first draw after
// seeding with 12345 (8683, 32068, 5458, ...), numbered from 1 as the
// self-test numbers its draws.
#pragma once

#include <cstdint>
#include <string_view>

#include "config/Options.h"
#include "generators/LaggedFibonacci.h"
#include "text/Line.h"

namespace RawWords {

// Why the stream cannot go to standard output as the options ask, or
// nothing: raw words to a terminal.
std::string_view EmitRefusal(const Options& o);

// Writes the words of g to standard output in the options' word format:
// as many as -n asks for, or without end until the reader stops reading,
// which is the normal end of an endless stream. A log line tells how many
// the stream took.
void Emit(const Options& o, LaggedFibonacci::State g);

// What a verification found: all words equal, or the first that differs,
// counted from 1, what the generator gave there and what was read; or a
// refusal of the input, which then stands for all.
struct Verification {
  Line<512> refusal;  // why the input cannot be read whole; empty where it can
  bool equal;
  std::uint64_t words;    // the words read: all, or up to the first that differs
  std::uint64_t differs;  // the first word that differs, from 1; 0 where all are equal
  std::uint64_t expected, read;
};

// The draw of the whole sequence that word k of a verification after skip
// draws is, in decimal: past 2^64 - 1 where the skip is near it.
Line<24> DrawOf(std::uint64_t skip, std::uint64_t k);

// Compares the words of the options' file with those of g. An input that
// holds no word is refused, as one that cannot be read whole is.
Verification Verify(const Options& o, const LaggedFibonacci::State& g);

// Holds the words of the options' file to the options' rule from their own
// start: the first R words are the window, and each later word is what
// the rule gives, "expected", or the first that breaks it. An input that
// holds no word to check (R words or fewer), or a word wider than the
// rule, is refused, as one that cannot be read whole is.
Verification VerifyRule(const Options& o);

}  // namespace RawWords
