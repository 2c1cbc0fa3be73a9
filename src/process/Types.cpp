/*
 * Measures a text, testing the capacity before it reads each character.
 */
#include "process/Types.h"

namespace Types {

void Init() {}

std::size_t Length(Text t) {
  std::size_t n = 0;
  while (n < t.cap && t.s[n] != '\0') ++n;
  return n;
}

}  // namespace Types
