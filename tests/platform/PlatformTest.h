// Helpers of the tests that run against a real platform layer.
#pragma once

#include <string>

#include "platform/Platform.h"

namespace PlatformTest {

inline int Open(const char* name, Platform::File& f) { return Platform::FileOpenAppend(name, f); }

inline std::string TextOf(int error) {
  char text[256];
  Platform::ErrorText(error, text, sizeof text);
  return text;
}

}  // namespace PlatformTest
