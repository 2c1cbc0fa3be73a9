// Basic types shared by every module.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Types {

void Init();

// A text argument: a fixed-capacity character array. Its text is the
// characters up to the first NUL, or the whole array when it has none.
struct Text {
  const char* s;
  std::size_t cap;
};

template <std::size_t N>
constexpr Text Of(const char (&a)[N]) {
  return Text{a, N};
}

// The number of characters of the text.
std::size_t Length(Text t);

}  // namespace Types
