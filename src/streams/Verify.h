// Another implementation's words held to the generator's (--verify) or to
// a rule (--verify --rule: of the family, modulo a number, linear over
// GF(2), or of a scrambled state): the first word that differs, or all
// equal; in parts on every core where the file is regular, each part from
// the words before it, as one pass from the start finds it.
// Long because each kind of rule has its few lines of dispatch here,
// beside the parts that every kind shares.
#pragma once

#include <cstdint>
#include <string>

#include "generators/LaggedFibonacci.h"
#include "generators/Modular.h"
#include "generators/Rule.h"
#include "generators/Scrambled.h"
#include "generators/Xor.h"
#include "text/Expected.h"
#include "words/WordFormat.h"

namespace Verify {

// What a verification found: all words equal, or the first that differs,
// counted from 1, what the generator or the rule gave there and what was
// read.
struct Verification {
  bool equal;
  std::uint64_t words;    // the words read: all, or up to the first that differs
  std::uint64_t differs;  // the first word that differs, from 1; 0 where all are equal
  std::uint64_t expected, read;
};

// Compares the words of the file with the draws of g, which start where
// its state stands. An input that holds no word is refused, as one that
// cannot be read whole is.
Expected<Verification> AgainstGenerator(const std::string& file, WordFormat format,
                                        const LaggedFibonacci::State& g);

// Holds the words of the file to the rule from their own start: the first
// R words are the window, and each later word is what the rule gives,
// "expected", or the first that breaks it. An input that holds no word to
// check (R words or fewer), or a word wider than the rule, is refused, as
// one that cannot be read whole is.
Expected<Verification> AgainstRule(const std::string& file, WordFormat format,
                                   const Rules::Rule& rule);
// The same for a rule modulo a number, each word below it; for a rule
// linear over GF(2); and for a rule of a scrambled state, each word
// unscrambled before it is held to the state's rule.
Expected<Verification> AgainstRule(const std::string& file, WordFormat format,
                                   const Modular::Rule& rule);
Expected<Verification> AgainstRule(const std::string& file, WordFormat format,
                                   const Xor::Rule& rule);
Expected<Verification> AgainstRule(const std::string& file, WordFormat format,
                                   const Scrambled::Rule& rule);

}  // namespace Verify
