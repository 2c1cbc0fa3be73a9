// The log file of whole runs: its lines, appending across runs, rotation.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>

#include "e2e/Expected.h"
#include "support/Child.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kLimit = 134217728;
constexpr std::uint64_t kSeparatorLine = 82;

struct Line {
  std::string name;  // the 8-character name column
  char level;
  std::string text;
};

// Whether the line's first 40 characters have the layout of a prefix:
// date, time with milliseconds, ticks in hexadecimal, name, level letter.
bool HasPrefix(const std::string& line) {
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

// Splits a log into its lines, checking the layout of every prefix.
std::vector<Line> Lines(const std::string& log) {
  std::vector<Line> lines;
  std::size_t at = 0;
  while (at < log.size()) {
    std::size_t end = log.find("\r\n", at);
    EXPECT_NE(end, std::string::npos) << "every line ends in CR LF";
    if (end == std::string::npos) break;
    std::string line = log.substr(at, end - at);
    EXPECT_TRUE(HasPrefix(line)) << line;
    if (!HasPrefix(line)) break;
    lines.push_back(Line{line.substr(29, 8), line[38], line.substr(40)});
    at = end + 2;
  }
  return lines;
}

std::string Texts(const std::vector<Line>& lines) {
  std::string s;
  for (const Line& l : lines) s += l.name + " " + l.level + " " + l.text + "\n";
  return s;
}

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

std::string Header() {
  return "00000000 M ========================================\n"
         "Log      M Register  1 \"Log\"\n";
}

TEST_F(LogFile, NormalRunLogsStartUpDisplayAndEnd) {
  Child::Outcome r = Child::Program({"-n", "10"}, dir);
  ASSERT_EQ(r.status, 0);
  std::vector<Line> lines = Lines(Log());
  ASSERT_EQ(lines.size(), 17u);
  EXPECT_EQ(lines[2].text.size(), 14u) << lines[2].text;
  EXPECT_EQ(lines[2].text.substr(0, 6), "ticks ");
  EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(lines[2].text.back())));
  lines.erase(lines.begin() + 2);
  EXPECT_EQ(Texts(lines),
            Header() +
                "Log      M Register  2 \"Config\"\n"
                "Config   M dicer v4 (2026-05-22): Random Number Generator Test Bed.\n"
                "Config   M data\n"
                "Config   M   prg 'dicer'\n"
                "Config   M   ver 4\n"
                "Config   M   ext '2026-05-22'\n"
                "Config   M   dir '" +
                dir +
                "'\n"
                "Config   M   dbg 0\n"
                "Config   M   vrb 0\n"
                "Config   M   cnt 10\n"
                "Config   M   rng 65536\n"
                "Config   M   cls 17\n"
                "Log      M Register  3 \"dicer\"\n"
                "Log      M DoneModule rc 0\n");
}

TEST_F(LogFile, RunsAppendAndEndWithTheirReturnCode) {
  Child::Program({"-h"}, dir);
  Child::Program({"-x"}, dir);
  std::vector<Line> lines = Lines(Log());
  ASSERT_EQ(lines.size(), 10u);
  lines.erase(lines.begin() + 7);
  lines.erase(lines.begin() + 2);
  EXPECT_EQ(Texts(lines), Header() +
                              "Log      M Register  2 \"Config\"\n"
                              "Log      M DoneModule rc 0\n" +
                              Header() +
                              "Log      M Register  2 \"Config\"\n"
                              "Log      M DoneModule rc 255\n");
}

TEST_F(LogFile, LineThatReachesTheLimitExactlyStaysInTheFile) {
  Sparse("dicer.log", kLimit - kSeparatorLine);
  Child::Program({"-h"}, dir);
  EXPECT_EQ(fs::file_size(Path("dicer001.log")), kLimit);
  EXPECT_TRUE(Log("dicer001.log").ends_with("M ========================================\r\n"));
  EXPECT_EQ(Start(Lines(Log())), "Log      Register  1 \"Log\"");
  EXPECT_FALSE(fs::exists(Path("dicer002.log")));
}

TEST_F(LogFile, LineThatWouldPassTheLimitGoesToAFreshFile) {
  Sparse("dicer.log", kLimit - kSeparatorLine + 1);
  Child::Program({"-h"}, dir);
  EXPECT_EQ(fs::file_size(Path("dicer001.log")), kLimit - kSeparatorLine + 1);
  std::vector<Line> lines = Lines(Log());
  EXPECT_EQ(Start(lines), "00000000 ========================================");
  EXPECT_EQ(lines.back().text, "DoneModule rc 0");
  EXPECT_FALSE(fs::exists(Path("dicer002.log")));
}

TEST_F(LogFile, FileOver4GiBRotatesAtTheFirstLine) {
  Sparse("dicer.log", 5ull << 30);
  Child::Program({"-h"}, dir);
  EXPECT_EQ(fs::file_size(Path("dicer001.log")), 5ull << 30);
  EXPECT_EQ(Start(Lines(Log())), "00000000 ========================================");
}

TEST_F(LogFile, FullSetOfGenerationsMovesUpAndLosesTheOldest) {
  Sparse("dicer.log", kLimit);
  for (int i = 1; i <= 16; ++i) Small(Generation(i), "generation " + std::to_string(i));
  Child::Program({"-h"}, dir);
  EXPECT_EQ(fs::file_size(Path("dicer001.log")), kLimit);
  for (int i = 2; i <= 16; ++i) {
    EXPECT_EQ(Log(Generation(i)), "generation " + std::to_string(i - 1)) << Generation(i);
  }
  EXPECT_FALSE(fs::exists(Path("dicer017.log")));
  EXPECT_EQ(Start(Lines(Log())), "00000000 ========================================");
}

TEST_F(LogFile, MissingGenerationLeavesAGapThatMovesUp) {
  Sparse("dicer.log", kLimit);
  for (int i : {1, 2, 4}) Small(Generation(i), "generation " + std::to_string(i));
  Child::Program({"-h"}, dir);
  EXPECT_EQ(fs::file_size(Path("dicer001.log")), kLimit);
  EXPECT_EQ(Log(Generation(2)), "generation 1");
  EXPECT_EQ(Log(Generation(3)), "generation 2");
  EXPECT_FALSE(fs::exists(Path(Generation(4))));
  EXPECT_EQ(Log(Generation(5)), "generation 4");
  EXPECT_FALSE(fs::exists(Path(Generation(6))));
}

}  // namespace
