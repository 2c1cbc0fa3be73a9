// The log file of whole runs: its lines, appending across runs, rotation.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "config/Version.h"
#include "e2e/LogFileFixture.h"

namespace {

using namespace LogFiles;

// With --log the files live in the directory it names, and nothing of
// the run's is left in the current one; a directory that cannot hold them
// is refused as the current one is.
TEST_F(LogFile, ADirectoryOfItsOwnHoldsTheLogAndNothingElse) {
  std::filesystem::create_directory(Path("logs"));
  // The name is relative to the directory the run starts in, and the directory must exist
  // beforehand: the run with "missing" below is refused, not given a new one.
  Child::Outcome r = Child::Program({"-n", "10", "--log", "logs"}, dir);
  EXPECT_EQ(r.status, 0);
  std::vector<std::string> here;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    here.push_back(e.path().filename().string());
  }
  // The listing must hold the one entry made above, so a dicer.log in the current directory would
  // show up here.
  EXPECT_EQ(here, std::vector<std::string>{"logs"});
  std::string log = Child::ReadFile(Path("logs/dicer.log"));
  EXPECT_NE(log.find(" Config   M   log 'logs'\r\n"), std::string::npos) << log;
  EXPECT_TRUE(log.ends_with(" Log      M DoneModule rc 0\r\n")) << log;
  r = Child::Program({"-n", "10", "--log", "missing"}, dir);
  EXPECT_EQ(r.status, 255);
  // The number and the wording of the error are the system's, so just the start of the report and
  // the operation with its path are compared.
  EXPECT_TRUE(r.out.starts_with("\r\n#RTS: unhandled exception #")) << r.out;
#ifdef _WIN32
  EXPECT_NE(r.out.find("create missing\\dicer.log: "), std::string::npos) << r.out;
  // A long name of the system's own (\\?\C:\dir) takes no '/', which
  // is why the directory and the name are joined with the system's
  // separator.
  r = Child::Program({"-n", "10", "--log", "\\\\?\\" + dir + "\\logs"}, dir);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(Lines(Child::ReadFile(Path("logs/dicer.log"))).back().text, "DoneModule rc 0");
#else
  EXPECT_NE(r.out.find("create missing/dicer.log: "), std::string::npos) << r.out;
#endif
}

// The 17 lines are the separator, the registration of Log, the ticks, the registration of Config,
// eleven lines of its display, the registration of dicer and the closing line. Without --log the
// display has no log line.
TEST_F(LogFile, NormalRunLogsStartUpDisplayAndEnd) {
  Child::Outcome r = Child::Program({"-n", "10"}, dir);
  ASSERT_EQ(r.status, 0);
  std::vector<Line> lines = Lines(Log());
  ASSERT_EQ(lines.size(), 17u);
  // The ticks differ from run to run, so this line is checked by its form, "ticks " and eight more
  // characters, and then taken out before the exact comparison.
  ASSERT_EQ(lines[2].text.size(), 14u) << lines[2].text;
  EXPECT_EQ(lines[2].text.substr(0, 6), "ticks ");
  EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(lines[2].text.back())));
  lines.erase(lines.begin() + 2);
  EXPECT_EQ(Texts(lines), Header() +
                              "Log      M Register  2 \"Config\"\n"
                              "Config   M " +
                              std::string(Version::kLine) +
                              ": Random Number Generator Test Bed.\n"
                              "Config   M data\n"
                              "Config   M   prg 'dicer'\n"
                              "Config   M   ver " +
                              std::to_string(Version::kNumber) +
                              "\n"
                              "Config   M   ext '" +
                              std::string(Version::kDate) +
                              "'\n"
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

// Neither run gets as far as the display, so each leaves five lines: separator, Log, ticks, Config
// and the closing line. The second run must add its own header below the first one's lines.
TEST_F(LogFile, RunsAppendAndEndWithTheirReturnCode) {
  Child::Program({"-h"}, dir);
  Child::Program({"-x"}, dir);
  std::vector<Line> lines = Lines(Log());
  ASSERT_EQ(lines.size(), 10u);
  // The ticks lines stand at 2 and 7. The later one goes first, since erasing 2 would move the
  // other to 6.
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
  // The separator's 82 bytes are 40 before the text, 40 equals signs and the line break. They
  // bring the file to exactly kLimit, which is still allowed; the next line, the registration of
  // Log, is the one that causes the rotation.
  Sparse("dicer.log", kLimit - kSeparatorLine);
  Child::Program({"-h"}, dir);
  EXPECT_EQ(fs::file_size(Path("dicer001.log")), kLimit);
  EXPECT_TRUE(Log("dicer001.log").ends_with("M ========================================\r\n"));
  EXPECT_EQ(Start(Lines(Log())), "Log      Register  1 \"Log\"");
  EXPECT_FALSE(fs::exists(Path("dicer002.log")));
}

TEST_F(LogFile, LineThatWouldPassTheLimitGoesToAFreshFile) {
  // One byte more and the separator would end at kLimit + 1. The file is therefore moved away
  // before anything is written to it, its size unchanged, and all of the run's lines land in the
  // fresh one.
  Sparse("dicer.log", kLimit - kSeparatorLine + 1);
  Child::Program({"-h"}, dir);
  EXPECT_EQ(fs::file_size(Path("dicer001.log")), kLimit - kSeparatorLine + 1);
  std::vector<Line> lines = Lines(Log());
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(Start(lines), "00000000 ========================================");
  EXPECT_EQ(lines.back().text, "DoneModule rc 0");
  EXPECT_FALSE(fs::exists(Path("dicer002.log")));
}

TEST_F(LogFile, FileOver4GiBRotatesAtTheFirstLine) {
  // 5 GiB does not fit in 32 bits, where it would be taken for 1 GiB. The file is extended by
  // resizing rather than by writing all its bytes.
  Sparse("dicer.log", 5ull << 30);
  Child::Program({"-h"}, dir);
  EXPECT_EQ(fs::file_size(Path("dicer001.log")), 5ull << 30);
  EXPECT_EQ(Start(Lines(Log())), "00000000 ========================================");
}

TEST_F(LogFile, FullSetOfGenerationsMovesUpAndLosesTheOldest) {
  Sparse("dicer.log", kLimit);
  // Each file's content names the number it starts with, so the loop below can tell where it went:
  // dicer002.log must hold "generation 1", and dicer016.log "generation 15". The old "generation
  // 16" is gone, as 16 is the highest number kept.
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
  // With 3 missing, the files 1, 2 and 4 become 2, 3 and 5 and the full log becomes 1. The gap
  // moves from 3 to 4 and is not closed up.
  for (int i : {1, 2, 4}) Small(Generation(i), "generation " + std::to_string(i));
  Child::Program({"-h"}, dir);
  EXPECT_EQ(fs::file_size(Path("dicer001.log")), kLimit);
  EXPECT_EQ(Log(Generation(2)), "generation 1");
  EXPECT_EQ(Log(Generation(3)), "generation 2");
  EXPECT_FALSE(fs::exists(Path(Generation(4))));
  EXPECT_EQ(Log(Generation(5)), "generation 4");
  EXPECT_FALSE(fs::exists(Path(Generation(6))));
}

TEST_F(LogFile, LineAfterAFragmentStartsOnAFreshLine) {
  Small("dicer.log", "20240315 142305.007 00000002 Log      M torn li");
  Child::Outcome r = Child::Program({"-h"}, dir);
  EXPECT_EQ(r.status, 0);
  std::string log = Log();
  // The line break is added behind the fragment, which itself stays as it was. It then counts as a
  // line of its own, giving six with the five of the run.
  ASSERT_TRUE(log.starts_with("20240315 142305.007 00000002 Log      M torn li\r\n")) << log;
  std::vector<Line> lines = Lines(log);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(Start({lines.begin() + 1, lines.end()}),
            "00000000 ========================================");
}

// A line end of another kind is no line end of the log's: the next line
// starts on a fresh line all the same.
TEST_F(LogFile, LineAfterABareLineFeedStartsOnAFreshLine) {
  Small("dicer.log", "written elsewhere\n");
  Child::Outcome r = Child::Program({"-h"}, dir);
  EXPECT_EQ(r.status, 0);
  std::string log = Log();
  ASSERT_TRUE(log.starts_with("written elsewhere\n\r\n")) << log.substr(0, 40);
  // The 18 characters found in the file and the added line break make 20, so the rest is what the
  // run itself wrote.
  EXPECT_EQ(Lines(log.substr(20)).size(), 5u);
}

// A full log that ends in a fragment is rotated with it; the fresh file
// needs no line end of its own and begins with the separator.
TEST_F(LogFile, FullLogEndingInAFragmentRotatesAndTheFreshFileStartsClean) {
  // Sparse ends the file with a line break at kLimit - 4, and the four letters fill it to exactly
  // kLimit. The same size after the rotation shows that no line break was added to the old file.
  Sparse("dicer.log", kLimit - 4);
  std::ofstream(Path("dicer.log"), std::ios::binary | std::ios::app) << "torn";
  Child::Program({"-h"}, dir);
  EXPECT_EQ(fs::file_size(Path("dicer001.log")), kLimit);
  std::string log = Log();
  EXPECT_FALSE(log.starts_with("\r\n")) << "no empty line";
  std::vector<Line> lines = Lines(log);
  EXPECT_EQ(lines.size(), 5u);
  EXPECT_EQ(Start(lines), "00000000 ========================================");
}

TEST_F(LogFile, DirectoryInItsPlaceIsRefusedAtOnce) {
  fs::create_directory(Path("dicer.log"));
  Child::Outcome r = Child::Program({"-n", "1"}, dir, 20000);
  // The report is the whole output: the log is opened before the self-tests print their first
  // line.
  EXPECT_EQ(r.out, IsADirectory("open dicer.log"));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 255);
}

// The bytes that a run with -n 1 writes before its closing line, measured
// in the same directory so that its dir line has the same length.
std::uint64_t BeforeClosingLine(const std::string& dir) {
  Child::Program({"-n", "1"}, dir);
  std::uint64_t size = fs::file_size(dir + "/dicer.log");
  // The file must go, or the caller's run would append to it. For the same reason callers measure
  // first and prepare their own dicer.log afterwards.
  fs::remove(dir + "/dicer.log");
  // The closing line has 42 bytes besides its text: the 40 of time, ticks, module name and M in
  // front, and the line break. With "DoneModule rc 0" that makes 57.
  return size - std::string("DoneModule rc 0").size() - 42;
}

TEST_F(LogFile, RotationThatFailsDuringTheRunIsReportedOnceAndEndsWith255) {
  std::uint64_t before = BeforeClosingLine(dir);
  // The crossing comes at one of the display's last lines, after the log's
  // closing step is installed.
  Sparse("dicer.log", kLimit - before + 100);
  // A directory with something in it stands where the oldest generation has to be erased, so the
  // rotation fails at its first obstacle.
  fs::create_directories(Path("dicer016.log/blocker"));
  Child::Outcome r = Child::Program({"-n", "1"}, dir);
  // Comparing the whole output shows that the report comes once, though the closing step still
  // follows, and that the self-tests have not begun.
  EXPECT_EQ(r.out, IsADirectory("erase dicer016.log"));
  EXPECT_EQ(r.status, 255);
  EXPECT_LE(fs::file_size(Path("dicer.log")), kLimit);
  EXPECT_TRUE(fs::is_directory(Path("dicer016.log")));
}

TEST_F(LogFile, ClosingRotationThatFailsIsReportedAndEndsWith9) {
  std::uint64_t before = BeforeClosingLine(dir);
  // Everything before the closing line fits and leaves 10 bytes, too few for its 57. The work is
  // then done and its output printed, which is why just the end of the output is compared.
  Sparse("dicer.log", kLimit - before - 10);
  fs::create_directories(Path("dicer016.log/blocker"));
  Child::Outcome r = Child::Program({"-n", "1"}, dir);
  EXPECT_TRUE(r.out.ends_with(IsADirectory("erase dicer016.log"))) << r.out;
  // The failure comes in the closing step itself, so the status is 9 and not the 255 of a failure
  // during the run. The file keeps its size: no part of the closing line was written.
  EXPECT_EQ(r.status, 9);
  EXPECT_EQ(fs::file_size(Path("dicer.log")), kLimit - 10);
}

}  // namespace
