// What the log tests read back: the log file of the test's directory, and
// its lines' texts.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/Child.h"

namespace LogTexts {

class LogTest : public Child::InTempDir {
 protected:
  std::string LogText() const { return Child::ReadFile(Path("dicer.log")); }
};

// The log's file lines without their 40-character prefix, each ended by
// '|'; a line without its line end or its prefix ends the texts.
inline std::string Texts(const std::string& log) {
  std::string texts;
  for (std::size_t at = 0; at < log.size();) {
    std::size_t end = log.find("\r\n", at);
    if (end == std::string::npos || end - at < 40) {
      ADD_FAILURE() << "unended or short line at byte " << at;
      break;
    }
    texts += log.substr(at + 40, end - at - 40) + "|";
    at = end + 2;
  }
  return texts;
}

}  // namespace LogTexts
