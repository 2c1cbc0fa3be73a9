// Runs started together in one directory share its log: every line of every
// run is kept whole and in order, and a crossing of the rotation size moves
// the generations up exactly once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "config/Version.h"
#include "e2e/LogFileFixture.h"

namespace {

namespace fs = std::filesystem;
using LogFiles::kLimit;
using LogFiles::Line;
using LogFiles::Lines;

constexpr int kRuns = 16;
constexpr std::size_t kLinesPerRun = 17;

class SharedLog : public LogFiles::LogFile {
 protected:
  // Starts the runs at once, -n 1 to -n 16, and waits for them all.
  void RunTogether() {
    std::vector<Child::Running> runs;
    for (int k = 1; k <= kRuns; ++k) runs.push_back(Child::Start({"-n", std::to_string(k)}, dir));
    for (Child::Running& run : runs) EXPECT_EQ(Child::Finish(run).status, 0);
  }
  std::set<std::string> Files() const {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
  }
  std::string Tail(const std::string& name, std::uint64_t from) const {
    std::ifstream in(Path(name), std::ios::binary);
    in.seekg(static_cast<std::streamoff>(from));
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

// The place of a line in the sequence that every run writes.
int Step(const Line& l) {
  static const std::vector<std::string> steps = {
      "========================================",
      "Register  1 \"Log\"",
      "ticks",
      "Register  2 \"Config\"",
      std::string(Version::kLine) + ": Random Number Generator Test Bed.",
      "data",
      "  prg 'dicer'",
      "  ver " + std::to_string(Version::kNumber),
      "  ext '" + std::string(Version::kDate) + "'",
      "  dir",
      "  dbg 0",
      "  vrb 0",
      "  cnt",
      "  rng 65536",
      "  cls 17",
      "Register  3 \"dicer\"",
      "DoneModule rc 0",
  };
  for (std::size_t k = 0; k < steps.size(); ++k) {
    if (l.text.starts_with(steps[k])) return static_cast<int>(k);
  }
  return -1;
}

// Every run's lines are all there, once each, and no run's line comes
// before the line that precedes it in its own run.
void ExpectEveryRunWholeAndInOrder(const std::vector<Line>& lines) {
  ASSERT_EQ(lines.size(), kRuns * kLinesPerRun);
  std::vector<std::size_t> seen(kLinesPerRun, 0);
  std::map<std::string, int> counts;
  for (const Line& l : lines) {
    int step = Step(l);
    ASSERT_GE(step, 0) << l.text;
    ++seen[static_cast<std::size_t>(step)];
    if (step > 0) {
      EXPECT_LE(seen[step], seen[step - 1]) << "out of order: " << l.text;
    }
    if (l.text.starts_with("  cnt")) ++counts[l.text];
  }
  for (std::size_t k = 0; k < kLinesPerRun; ++k) EXPECT_EQ(seen[k], std::size_t{kRuns});
  for (int k = 1; k <= kRuns; ++k) EXPECT_EQ(counts["  cnt " + std::to_string(k)], 1) << k;
}

TEST_F(SharedLog, RunsCreatingTheLogTogetherKeepEveryLine) {
  RunTogether();
  EXPECT_EQ(Files(), std::set<std::string>{"dicer.log"});
  ExpectEveryRunWholeAndInOrder(Lines(Log()));
}

TEST_F(SharedLog, RunsCrossingTheLimitTogetherRotateOnce) {
  constexpr std::uint64_t kStart = kLimit - 300;
  Sparse("dicer.log", kStart);
  std::set<std::string> all{"dicer.log"};
  for (int i = 1; i <= 15; ++i) {
    Small(Generation(i), "generation " + std::to_string(i));
    all.insert(Generation(i));
  }
  all.insert(Generation(16));
  RunTogether();
  EXPECT_EQ(Files(), all);
  for (int i = 2; i <= 16; ++i) {
    EXPECT_EQ(Log(Generation(i)), "generation " + std::to_string(i - 1));
  }
  ASSERT_GE(fs::file_size(Path("dicer001.log")), kStart);
  EXPECT_LE(fs::file_size(Path("dicer001.log")), kLimit);
  EXPECT_LE(fs::file_size(Path("dicer.log")), kLimit);
  ExpectEveryRunWholeAndInOrder(Lines(Tail("dicer001.log", kStart) + Log()));
}

}  // namespace
