// Fuzz target for the string buffer: random operations on a buffer of
// random capacity. After every step the buffer keeps its invariant: its
// length is within the capacity, a NUL follows a text shorter than the
// array, and what was written before stays as it was.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "logging/SO.h"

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

void Check(const SO::TBuffer& b, const std::string& before, bool cleared) {
  if (b.l > b.m) std::abort();
  if (b.l < b.m && b.s[b.l] != '\0') std::abort();
  if (!cleared && (b.l < before.size() || std::memcmp(b.s, before.data(), before.size()) != 0)) {
    std::abort();
  }
}

// One random operation; true when it was the one that empties the buffer.
bool Step(SO::TBuffer& b, Input& in) {
  std::int32_t w = static_cast<std::int32_t>(in.Take(4)) % 1000;
  switch (in.Take(1) % 12) {
    case 0:
      SO::WrChar(b, static_cast<char>(in.Take(1) | 1));
      break;
    case 1:
      SO::WrCharRep(b, 'r', in.Take(2));
      break;
    case 2:
    case 3: {
      // A text argument of random capacity, with or without its NUL.
      char t[64];
      std::size_t cap = in.Take(1) % sizeof t + 1;
      for (std::size_t k = 0; k < cap; ++k) {
        t[k] = static_cast<char>(in.Take(1) % 3 ? 'a' + k % 26 : 0);
      }
      if (in.Take(1) % 2) {
        SO::WrStr(b, Types::Text{t, cap});
      } else {
        SO::WrStrAdj(b, Types::Text{t, cap}, w);
      }
      break;
    }
    case 4:
      SO::WrCard(b, static_cast<std::uint16_t>(in.Take(2)), w);
      break;
    case 5:
      SO::WrLngCard(b, in.Take(4), w);
      break;
    case 6:
      SO::WrHex(b, static_cast<std::uint16_t>(in.Take(2)), w);
      break;
    case 7:
      SO::WrLngHex(b, in.Take(4), w);
      break;
    case 8:
      SO::WrLn(b);
      break;
    case 9:
      b.c.p = static_cast<char>(in.Take(1) | 1);
      b.c.s = static_cast<char>(in.Take(1) | 1);
      b.c.c = in.Take(1) % 2;
      break;
    case 10:
      SO::WrStrAdj(b, Types::Of("x"), static_cast<std::int32_t>(in.Take(4)));
      break;
    default:
      SO::Clear(b);
      return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in{data, size};
  std::uint32_t capacity = in.Take(2) % 600 + 1;
  // Exactly the capacity, so that a write past it is caught.
  std::unique_ptr<char[]> array(new char[capacity]);
  SO::TBuffer b;
  SO::Init(b, array.get(), capacity);
  Check(b, "", true);
  for (int steps = 0; steps < 256 && !in.Done(); ++steps) {
    std::string before(b.s, b.l);
    bool cleared = Step(b, in);
    Check(b, before, cleared);
  }
  return 0;
}
