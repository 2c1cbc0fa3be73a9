/*
 * Appends text, padding and numbers to a caller's Span. Only Text and Repeat write to it; the
 * others work out their padding and go through these two, which keep size within capacity and
 * leave cut set once anything is dropped.
 */
#include "text/Line.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace Format {

void Text(Span& to, std::string_view s) {
  // Needs size <= capacity, or the unsigned difference wraps and the copy overruns.
  std::size_t n = std::min(s.size(), to.capacity - to.size);
  s.copy(to.s + to.size, n);
  to.size += n;
  to.cut = to.cut || n < s.size();
}

void Repeat(Span& to, char c, std::size_t n) {
  for (; n > 0 && to.size < to.capacity; --n) to.s[to.size++] = c;
  to.cut = to.cut || n > 0;
}

void Left(Span& to, std::string_view s, std::size_t width, char pad) {
  Text(to, s);
  if (width > s.size()) Repeat(to, pad, width - s.size());
}

void Number(Span& to, std::uint64_t x, std::uint32_t base, std::size_t width, char pad) {
  // Base 2, the longest form, would just fill 64 digits.
  char digits[64];
  auto end = std::to_chars(digits, digits + sizeof digits, x, static_cast<int>(base)).ptr;
  std::size_t n = static_cast<std::size_t>(end - digits);
  for (std::size_t k = 0; k < n; ++k) {
    if (digits[k] >= 'a') digits[k] = static_cast<char>(digits[k] - 'a' + 'A');
  }
  if (width > n) Repeat(to, pad, width - n);
  Text(to, {digits, n});
}

std::size_t FixedDigits(double x, std::uint32_t decimals, char (&a)[kFixedDigits]) {
  char* end = a;
  // Negative zero gets no sign, but -0.001 with two decimals gives "-0.00".
  if (x < 0) *end++ = '-';
  int exact = static_cast<int>(std::min(decimals, kExactDecimals));
  auto r = std::to_chars(end, a + kFixedDigits, std::fabs(x), std::chars_format::fixed, exact);
  end = r.ec == std::errc() ? r.ptr : end;
  return static_cast<std::size_t>(end - a);
}

void Fixed(Span& to, double x, std::uint32_t decimals, std::size_t width) {
  char a[kFixedDigits];
  std::size_t n = FixedDigits(x, decimals, a);
  // For 1080 decimals FixedDigits writes 1074 and six zeros follow; the padding counts both.
  std::size_t zeros = decimals > kExactDecimals ? decimals - kExactDecimals : 0;
  if (width > n + zeros) Repeat(to, ' ', width - n - zeros);
  Text(to, {a, n});
  Repeat(to, '0', zeros);
}

}  // namespace Format
