// Fuzz target for the formatting core: random operations on storage of
// random capacity. After every step the text is what the same operations
// give in storage wide enough for all of them, cut to the capacity, and
// nothing is written past the storage (the sanitizers watch that).
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "text/Line.h"

namespace {

struct Input {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;

  std::uint32_t Take(std::size_t bytes) {
    std::uint32_t v = 0;
    for (std::size_t k = 0; k < bytes; ++k) v = v << 8 | (at < size ? data[at++] : 0u);
    return v;
  }
  bool Done() const { return at >= size; }
};

// One random operation on both spans.
void Step(Format::Span& narrow, Format::Span& wide, Input& in) {
  std::size_t width = in.Take(2) % 1000;
  char pad = static_cast<char>(in.Take(1));
  std::uint32_t x = in.Take(4);
  std::string text(in.Take(1) % 64, static_cast<char>(in.Take(1)));
  auto both = [&](auto op) {
    op(narrow);
    op(wide);
  };
  switch (in.Take(1) % 6) {
    case 0:
      both([&](Format::Span& s) { Format::Text(s, text); });
      break;
    case 1:
      both([&](Format::Span& s) { Format::Repeat(s, pad, width); });
      break;
    case 2:
      both([&](Format::Span& s) { Format::Left(s, text, width, pad); });
      break;
    case 3:
      both([&](Format::Span& s) { Format::Number(s, x, 10, width, pad); });
      break;
    case 4:
      both([&](Format::Span& s) { Format::Number(s, x, 16, width, pad); });
      break;
    default: {
      double v;
      std::uint64_t bits = std::uint64_t{x} << 32 | in.Take(4);
      static_assert(sizeof v == sizeof bits);
      __builtin_memcpy(&v, &bits, sizeof v);
      if (v != v) v = 0;  // no NaN or infinity has a fixed-point form
      if (v - v != 0) v = 1e300;
      std::uint32_t decimals = in.Take(2) % 1200;
      both([&](Format::Span& s) { Format::Fixed(s, v, decimals, width); });
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in{data, size};
  std::size_t capacity = 1 + in.Take(2) % 600;
  auto narrowText = std::make_unique<char[]>(capacity);
  constexpr std::size_t kWide = 1 << 16;
  auto wideText = std::make_unique<char[]>(kWide);
  Format::Span narrow{narrowText.get(), capacity, 0, false}, wide{wideText.get(), kWide, 0, false};
  for (int steps = 0; !in.Done() && steps < 24; ++steps) {
    Step(narrow, wide, in);
    if (narrow.size > narrow.capacity) std::abort();
    std::string_view expected(wide.s, std::min(wide.size, capacity));
    if (std::string_view(narrow.s, narrow.size) != expected) std::abort();
    // The narrow line tells that it was cut exactly when the wide one holds more.
    if (narrow.cut != (wide.size > capacity)) std::abort();
  }
  return 0;
}
