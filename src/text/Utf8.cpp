/*
 * Takes the length from the lead byte, then checks the continuation bytes, then the second byte's
 * narrower range after certain leads.
 */
#include "text/Utf8.h"

namespace Utf8 {

std::size_t SequenceLength(std::string_view s) {
  if (s.empty()) return 0;
  auto byte = [&s](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned c = byte(0);
  // C0 and C1 could only start overlong forms.
  std::size_t n = c < 0x80                ? 1
                  : c >= 0xC2 && c < 0xE0 ? 2
                  : c >= 0xE0 && c < 0xF0 ? 3
                  : c >= 0xF0 && c < 0xF5 ? 4
                                          : 0;
  if (n == 0 || s.size() < n) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if ((byte(k) & 0xC0) != 0x80) return 0;
  }
  // ED A0 80 would be U+D800, the first surrogate.
  if (n == 3 && ((c == 0xE0 && byte(1) < 0xA0) || (c == 0xED && byte(1) >= 0xA0))) return 0;
  if (n == 4 && ((c == 0xF0 && byte(1) < 0x90) || (c == 0xF4 && byte(1) >= 0x90))) return 0;
  return n;
}

}  // namespace Utf8
