// The fixture of the log-file tests: a fresh directory, files made in it,
// and the lines and reports a run writes.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/LogLines.h"
#include "support/Child.h"

namespace LogFiles {

namespace fs = std::filesystem;

using LogLines::kLimit;
using LogLines::Line;
using LogLines::Lines;
using LogLines::Texts;

constexpr std::uint64_t kSeparatorLine = 82;

class LogFile : public Child::InTempDir {
 protected:
  std::string Log(const std::string& name = "dicer.log") const {
    return Child::ReadFile(Path(name));
  }
  // A file of the size whose last line has ended.
  void Sparse(const std::string& name, std::uint64_t size) const {
    { std::ofstream(Path(name)); }
    fs::resize_file(Path(name), size - 2);
    std::ofstream(Path(name), std::ios::binary | std::ios::app) << "\r\n";
  }
  void Small(const std::string& name, const std::string& content) const {
    std::ofstream(Path(name), std::ios::binary) << content;
  }
  std::string Generation(int i) const {
    char name[16];
    std::snprintf(name, sizeof name, "dicer%03d.log", i);
    return name;
  }
  static std::string Start(const std::vector<Line>& lines) {
    return lines.empty() ? "" : lines.front().name + " " + lines.front().text;
  }
};

inline std::string Header() {
  return "00000000 M ========================================\n"
         "Log      M Register  1 \"Log\"\n";
}

inline std::string Report(const std::string& number, const std::string& text) {
  return "\r\n#RTS: unhandled exception #" + number + ": " + text + "\r\n";
}

// The report of a file operation that meets a directory, in the system's
// own words.
inline std::string IsADirectory(const std::string& operation) {
#ifdef _WIN32
  return Report("5", operation + ": Access denied.");
#else
  return Report("21", operation + ": Is a directory");
#endif
}

}  // namespace LogFiles
