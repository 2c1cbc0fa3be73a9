// Memory fill.
#pragma once

#include <cstring>
#include <type_traits>

namespace Lib2 {

void Init();

// Sets every byte of the variable x to v.
template <typename T>
void Fill(T& x, unsigned char v) {
  static_assert(std::is_trivially_copyable_v<T>);
  std::memset(&x, v, sizeof x);
}

}  // namespace Lib2
