// The command-line scanner: walks through the argument words one at a time
// and classifies each as an option, an argument or the end of the arguments.
#pragma once

#include <cstdint>

namespace Args {

void Init();

enum TSym : std::uint8_t {
  symNull = 0,  // no word read yet
  symArg = 1,   // any word that is not an option
  symOpt = 2,   // two or more characters led by '-' or '/'
  symEOA = 3,   // no word left
};

constexpr std::uint32_t kStr = 256;

// Read by the option parser; written only by this module.
extern std::uint32_t cnt;  // argument words after the program's own name
extern std::uint32_t idx;  // position of the current word
extern TSym sym;           // class of the current word
extern char str[kStr];     // the word, an option without its prefix
extern char pfx;           // an option's prefix, '-' or '/'
extern std::uint32_t len;  // characters in str
extern bool cut;           // the word was longer than str holds

void Reset();
void Read();

}  // namespace Args
