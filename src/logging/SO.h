// Bounded string output: formats text into a caller-owned character array
// of fixed capacity. What does not fit is dropped; nothing is ever written
// past the array, and nothing is allocated.
#pragma once

#include <cstddef>
#include <cstdint>

#include "process/Types.h"

namespace SO {

void Init();

struct TConfig {
  char p;  // pad on the left of a right-aligned field
  char s;  // pad on the right of a left-aligned field
  bool c;  // a text wider than its field becomes a row of '?'
};

// Characters 0 to l-1 of s are the text; when l < m, s[l] is NUL.
struct TBuffer {
  std::uint32_t m;
  char* s;
  std::uint32_t l;
  TConfig c;
};

void Init(TBuffer& b, char* s, std::uint32_t capacity);
template <std::size_t N>
void Init(TBuffer& b, char (&s)[N]) {
  static_assert(N >= 1 && N <= 65535);
  Init(b, s, N);
}
void Clear(TBuffer& b);
void WrChar(TBuffer& b, char c);
void WrCharRep(TBuffer& b, char c, std::uint32_t n);
void WrStr(TBuffer& b, Types::Text s);
// Aligned in abs(w) columns: right-aligned for w > 0, left-aligned for w < 0.
void WrStrAdj(TBuffer& b, Types::Text s, std::int32_t w);
void WrCard(TBuffer& b, std::uint16_t x, std::int32_t w);
void WrLngCard(TBuffer& b, std::uint32_t x, std::int32_t w);
void WrHex(TBuffer& b, std::uint16_t x, std::int32_t w);
void WrLngHex(TBuffer& b, std::uint32_t x, std::int32_t w);
void WrLn(TBuffer& b);

// A double's exact value has at most this many decimals; any further one
// is 0.
constexpr std::uint32_t kExactDecimals = 1074;
// Room for a sign, 309 integer digits, the point and the exact decimals.
constexpr std::size_t kFixedDigits = 1 + 309 + 1 + kExactDecimals + 1;

// Writes x into a in fixed point with min(p, kExactDecimals) decimals,
// rounded to nearest from the exact binary value (exact ties to even), led
// by "-" when x < 0; returns the number of characters.
std::size_t FixedDigits(double x, std::uint32_t p, char (&a)[kFixedDigits]);
// x with exactly p decimals, right-aligned in w columns.
void WrFixLngReal(TBuffer& b, double x, std::uint32_t p, std::int32_t w);

}  // namespace SO
