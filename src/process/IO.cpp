#include "process/IO.h"

#include <charconv>
#include <cmath>

#include "logging/SO.h"
#include "platform/Platform.h"

namespace IO {
namespace {

bool initialised = false;
Platform::File out;
Platform::File err;

void Write(Platform::File stream, const char* s, std::size_t n) {
  Platform::WriteConsole(stream, s, n);
}

// Formats into a line-sized buffer, then writes it at once.
template <typename Append>
void WrFormatted(Append append) {
  char a[512];
  SO::TBuffer b;
  SO::Init(b, a);
  append(b);
  Write(out, a, b.l);
}

std::int32_t Width(std::uint32_t w) { return static_cast<std::int32_t>(w); }

}  // namespace

void Init() {
  if (initialised) return;
  initialised = true;
  SO::Init();
  out = Platform::StdOut();
  err = Platform::StdErr();
}

void WrStr(Types::Text s) { Write(out, s.s, Types::Length(s)); }

void WrChar(char c) { Write(out, &c, 1); }

void WrLn() { Write(out, "\r\n", 2); }

void WrCard(std::uint32_t x, std::uint32_t w) { WrLngCard(x, w); }

void WrLngCard(std::uint32_t x, std::uint32_t w) {
  WrFormatted([x, w](SO::TBuffer& b) { SO::WrLngCard(b, x, Width(w)); });
}

void WrLngHex(std::uint32_t x, std::uint32_t w) {
  WrFormatted([x, w](SO::TBuffer& b) { SO::WrLngHex(b, x, Width(w)); });
}

void WrFixLngReal(double x, std::uint32_t p, std::uint32_t w) {
  char digits[400];
  char* end = digits;
  if (x < 0) *end++ = '-';
  auto r = std::to_chars(end, digits + sizeof digits - 1, std::fabs(x), std::chars_format::fixed,
                         static_cast<int>(p));
  end = r.ec == std::errc() ? r.ptr : end;
  *end = '\0';
  WrFormatted([&digits, w](SO::TBuffer& b) { SO::WrStrAdj(b, Types::Of(digits), Width(w)); });
}

void ErrStr(Types::Text s) { Write(err, s.s, Types::Length(s)); }

void ErrLn() { Write(err, "\r\n", 2); }

}  // namespace IO
