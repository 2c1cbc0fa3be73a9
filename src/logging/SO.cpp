/*
 * Formats text and numbers into a caller's array through a TBuffer, which tracks the length
 * written and the capacity. Init binds the array and must come before the writers. Integers become
 * digits in a local array and pass through WrStrAdj for padding; text then lands through WrStr or
 * WrCharRep, which silently drop what does not fit.
 */
#include "logging/SO.h"

#include <charconv>
#include <cmath>

namespace SO {
namespace {

char Char(std::uint32_t d) { return static_cast<char>(d < 10 ? '0' + d : 'A' + (d - 10)); }

// The digits of x in base b, most significant first; a NUL follows when
// there is room.
void CardToStr(std::uint32_t x, char* s, std::size_t cap, std::uint32_t b) {
  char rev[32];
  std::size_t n = 0;
  // The test comes last so that 0 still yields one digit.
  do {
    rev[n++] = Char(x % b);
    x /= b;
  } while (x != 0 && n < sizeof rev);
  for (std::size_t k = 0; k < n; ++k) s[k] = rev[n - 1 - k];
  if (n < cap) s[n] = '\0';
}

void Terminate(TBuffer& b) {
  // A full buffer has no NUL, so readers must go by l.
  if (b.l < b.m) b.s[b.l] = '\0';
}

}  // namespace

void Init() {}

void Init(TBuffer& b, char* s, std::uint32_t capacity) {
  s[0] = '\0';
  b.m = capacity;
  b.s = s;
  b.l = 0;
  b.c = TConfig{' ', ' ', false};
}

void Clear(TBuffer& b) {
  b.s[0] = '\0';
  b.l = 0;
}

void WrChar(TBuffer& b, char c) { WrCharRep(b, c, 1); }

void WrCharRep(TBuffer& b, char c, std::uint32_t n) {
  while (n > 0 && b.l < b.m) {
    b.s[b.l++] = c;
    --n;
  }
  Terminate(b);
}

void WrStr(TBuffer& b, Types::Text s) {
  for (std::size_t k = 0; k < s.cap && s.s[k] != '\0' && b.l < b.m; ++k) b.s[b.l++] = s.s[k];
  Terminate(b);
}

void WrStrAdj(TBuffer& b, Types::Text s, std::int32_t w) {
  std::int64_t width = w < 0 ? -static_cast<std::int64_t>(w) : w;
  std::int64_t a = width - static_cast<std::int64_t>(Types::Length(s));
  if (a < 0 && b.c.c) {
    WrCharRep(b, '?', static_cast<std::uint32_t>(width));
    return;
  }
  if (w > 0 && a > 0) WrCharRep(b, b.c.p, static_cast<std::uint32_t>(a));
  WrStr(b, s);
  if (w < 0 && a > 0) WrCharRep(b, b.c.s, static_cast<std::uint32_t>(a));
}

void WrCard(TBuffer& b, std::uint16_t x, std::int32_t w) { WrLngCard(b, x, w); }

void WrLngCard(TBuffer& b, std::uint32_t x, std::int32_t w) {
  char t[16];
  CardToStr(x, t, sizeof t, 10);
  WrStrAdj(b, Types::Of(t), w);
}

void WrHex(TBuffer& b, std::uint16_t x, std::int32_t w) { WrLngHex(b, x, w); }

void WrLngHex(TBuffer& b, std::uint32_t x, std::int32_t w) {
  // Eight digits, as for 0xFFFFFFFF, fill t and leave no NUL.
  char t[8];
  CardToStr(x, t, sizeof t, 16);
  WrStrAdj(b, Types::Of(t), w);
}

void WrLn(TBuffer& b) {
  WrChar(b, '\r');
  WrChar(b, '\n');
}

std::size_t FixedDigits(double x, std::uint32_t p, char (&a)[kFixedDigits]) {
  char* end = a;
  // The sign is taken before rounding, so -0.001 with two decimals gives "-0.00".
  if (x < 0) *end++ = '-';
  int exact = static_cast<int>(p < kExactDecimals ? p : kExactDecimals);
  auto r = std::to_chars(end, a + kFixedDigits, std::fabs(x), std::chars_format::fixed, exact);
  end = r.ec == std::errc() ? r.ptr : end;
  return static_cast<std::size_t>(end - a);
}

void WrFixLngReal(TBuffer& b, double x, std::uint32_t p, std::int32_t w) {
  char a[kFixedDigits];
  std::size_t n = FixedDigits(x, p, a);
  // Decimals past kExactDecimals are written as zeros and count towards the width; only a positive
  // w pads here.
  std::uint32_t zeros = p > kExactDecimals ? p - kExactDecimals : 0;
  std::uint64_t total = n + zeros;
  if (w > 0 && static_cast<std::uint64_t>(w) > total) {
    WrCharRep(b, b.c.p, static_cast<std::uint32_t>(w - total));
  }
  WrStr(b, Types::Text{a, n});
  WrCharRep(b, '0', zeros);
}

}  // namespace SO
