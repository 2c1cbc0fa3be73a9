// The lines of a log file as the built program writes them.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

namespace LogLines {

constexpr std::uint64_t kLimit = 134217728;

struct Line {
  std::string name;  // the 8-character name column
  char level;
  std::string text;
};

// Whether the line's first 40 characters have the layout of a prefix:
// date, time with milliseconds, ticks in hexadecimal, name, level letter.
inline bool HasPrefix(const std::string& line) {
  static const std::string shape = "dddddddd dddddd.ddd hhhhhhhh ******** L ";
  if (line.size() < shape.size()) return false;
  for (std::size_t k = 0; k < shape.size(); ++k) {
    char c = line[k];
    bool ok = shape[k] == 'd'   ? std::isdigit(static_cast<unsigned char>(c))
              : shape[k] == 'h' ? std::isxdigit(static_cast<unsigned char>(c)) && !std::islower(c)
              : shape[k] == 'L' ? std::string("MWEF").find(c) != std::string::npos
                                : shape[k] == '*' || c == shape[k];
    if (!ok) return false;
  }
  return true;
}

// Splits a log into its lines, checking that each is whole: a prefix, a
// text and CR LF. The first line that is not ends the list.
inline std::vector<Line> Lines(const std::string& log) {
  std::vector<Line> lines;
  std::size_t at = 0;
  while (at < log.size()) {
    std::size_t end = log.find("\r\n", at);
    std::string line = log.substr(at, end == std::string::npos ? std::string::npos : end - at);
    bool whole = end != std::string::npos && HasPrefix(line);
    EXPECT_TRUE(whole) << "torn or unended line at byte " << at << ": " << line.substr(0, 80);
    if (!whole) break;
    lines.push_back(Line{line.substr(29, 8), line[38], line.substr(40)});
    at = end + 2;
  }
  return lines;
}

inline std::string Texts(const std::vector<Line>& lines) {
  std::string s;
  for (const Line& l : lines) s += l.name + " " + l.level + " " + l.text + "\n";
  return s;
}

}  // namespace LogLines
