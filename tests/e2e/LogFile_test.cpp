// The log file of whole runs: its lines, appending across runs, rotation.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>

#include "e2e/Expected.h"
#include "e2e/LogLines.h"
#include "support/Child.h"

namespace {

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

std::string Header() {
  return "00000000 M ========================================\n"
         "Log      M Register  1 \"Log\"\n";
}

TEST_F(LogFile, NormalRunLogsStartUpDisplayAndEnd) {
  Child::Outcome r = Child::Program({"-n", "10"}, dir);
  ASSERT_EQ(r.status, 0);
  std::vector<Line> lines = Lines(Log());
  ASSERT_EQ(lines.size(), 17u);
  ASSERT_EQ(lines[2].text.size(), 14u) << lines[2].text;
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
  ASSERT_FALSE(lines.empty());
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

std::string Report(const std::string& number, const std::string& text) {
  return "\r\n#RTS: unhandled exception #" + number + ": " + text + "\r\n";
}

TEST_F(LogFile, LineAfterAFragmentStartsOnAFreshLine) {
  Small("dicer.log", "20240315 142305.007 00000002 Log      M torn li");
  Child::Outcome r = Child::Program({"-h"}, dir);
  EXPECT_EQ(r.status, 0);
  std::string log = Log();
  ASSERT_TRUE(log.starts_with("20240315 142305.007 00000002 Log      M torn li\r\n")) << log;
  std::vector<Line> lines = Lines(log);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(Start({lines.begin() + 1, lines.end()}),
            "00000000 ========================================");
}

struct NotAFile {
  const char* what;
  std::function<void(const std::string&)> make;
  std::string report;
};

class LogFileNotRegular : public LogFile, public ::testing::WithParamInterface<NotAFile> {};

TEST_P(LogFileNotRegular, IsRefusedAtOnce) {
  GetParam().make(Path("dicer.log"));
  Child::Outcome r = Child::Program({"-n", "1"}, dir, 20000);
  EXPECT_EQ(r.out, GetParam().report);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 255);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, LogFileNotRegular,
    ::testing::Values(NotAFile{"fifo",
                               [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); },
                               Report("4096", "open dicer.log: not a regular file")},
                      NotAFile{"directory", [](const std::string& p) { fs::create_directory(p); },
                               Report("21", "open dicer.log: Is a directory")}),
    [](const auto& info) { return std::string(info.param.what); });

// A lock on dicer.log taken by a process that is not one of these runs.
struct ForeignLock {
  explicit ForeignLock(const std::string& path) : fd(open(path.c_str(), O_CREAT | O_WRONLY, 0644)) {
    EXPECT_EQ(flock(fd, LOCK_EX), 0);
  }
  ~ForeignLock() { close(fd); }
  int fd;
};

std::string LockReport() {
  return Report("4097", "lock dicer.log: held locked by another process");
}

TEST_F(LogFile, LogLockedElsewhereEndsTheRunAfterABoundedWait) {
  ForeignLock held(Path("dicer.log"));
  Child::Outcome r = Child::Program({"-n", "1"}, dir, 60000);
  EXPECT_EQ(r.out, LockReport());
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(fs::file_size(Path("dicer.log")), 0u);
}

// Started on one core, the run is still checking when it is interrupted.
Child::Running OnOneCore(const std::vector<std::string>& args, const std::string& dir) {
  cpu_set_t all, one;
  sched_getaffinity(0, sizeof all, &all);
  CPU_ZERO(&one);
  CPU_SET(sched_getcpu(), &one);
  sched_setaffinity(0, sizeof one, &one);
  Child::Running run = Child::Start(args, dir);
  sched_setaffinity(0, sizeof all, &all);
  return run;
}

TEST_F(LogFile, InterruptWhileTheLogIsLockedElsewhereStillEndsTheRun) {
  Child::Running run = OnOneCore({"-n", "4294967295", "-r", "1000", "-c", "7"}, dir);
  ASSERT_TRUE(Child::WaitForOutput(run, "ExceptionTest: 1\r\n", 60000));
  ForeignLock held(Path("dicer.log"));
  kill(run.pid, SIGINT);
  Child::Outcome r = Child::Finish(run, 60000);
  EXPECT_TRUE(r.out.ends_with("ConSigs: Signal received, terminating.\r\n" + LockReport()))
      << r.out;
  EXPECT_EQ(r.status, 9);
}

TEST_F(LogFile, LinkToARegularFileIsFollowed) {
  Small("real.log", "");
  fs::create_symlink("real.log", Path("dicer.log"));
  Child::Outcome r = Child::Program({"-h"}, dir);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(Lines(Log("real.log")).size(), 5u);
}

// The bytes that a run with -n 1 writes before its closing line, measured
// in the same directory so that its dir line has the same length.
std::uint64_t BeforeClosingLine(const std::string& dir) {
  Child::Program({"-n", "1"}, dir);
  std::uint64_t size = fs::file_size(dir + "/dicer.log");
  fs::remove(dir + "/dicer.log");
  return size - std::string("DoneModule rc 0").size() - 42;
}

TEST_F(LogFile, ClosingRotationThatFailsIsReportedAndEndsWith9) {
  std::uint64_t before = BeforeClosingLine(dir);
  Sparse("dicer.log", kLimit - before - 10);
  fs::create_directories(Path("dicer016.log/blocker"));
  Child::Outcome r = Child::Program({"-n", "1"}, dir);
  EXPECT_TRUE(r.out.ends_with(Report("21", "erase dicer016.log: Is a directory"))) << r.out;
  EXPECT_EQ(r.status, 9);
  EXPECT_EQ(fs::file_size(Path("dicer.log")), kLimit - 10);
}

TEST_F(LogFile, WriteBeyondTheFileSizeLimitFailsWithItsError) {
  Child::Outcome r = Child::Run(
      [] {
        rlimit limit{200, 200};
        setrlimit(RLIMIT_FSIZE, &limit);
        Child::Exec({"-n", "1"});
      },
      dir);
  std::string report = Report("27", "write dicer.log: File too large");
  EXPECT_EQ(r.out, report + report) << "the closing step meets the same limit";
  EXPECT_EQ(r.status, 9);
  EXPECT_EQ(fs::file_size(Path("dicer.log")), 200u);
}

TEST_F(LogFile, ClosedStandardStreamsNeverBecomeTheLog) {
  Child::Outcome out = Child::Run(
      [] {
        close(STDOUT_FILENO);
        Child::Exec({"-n", "1"});
      },
      dir);
  EXPECT_EQ(out.status, 0);
  Child::Outcome err = Child::Run(
      [] {
        close(STDERR_FILENO);
        Child::Exec({"-x"});
      },
      dir);
  EXPECT_EQ(err.status, 255);
  std::vector<Line> lines = Lines(Log());
  ASSERT_EQ(lines.size(), 17u + 5u);
  EXPECT_EQ(lines[16].text, "DoneModule rc 0");
  EXPECT_EQ(lines.back().text, "DoneModule rc 255");
}

// Milliseconds since 1970 of a line's UTC date and time.
std::int64_t LineTime(const std::string& line) {
  std::tm t{};
  t.tm_year = std::stoi(line.substr(0, 4)) - 1900;
  t.tm_mon = std::stoi(line.substr(4, 2)) - 1;
  t.tm_mday = std::stoi(line.substr(6, 2));
  t.tm_hour = std::stoi(line.substr(9, 2));
  t.tm_min = std::stoi(line.substr(11, 2));
  t.tm_sec = std::stoi(line.substr(13, 2));
  return static_cast<std::int64_t>(timegm(&t)) * 1000 + std::stoi(line.substr(16, 3));
}

std::int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

TEST_F(LogFile, LinesCarryTheUtcTimeAndMillisecondTicksInAnyTimeZone) {
  std::int64_t before = NowMs();
  Child::Outcome r = Child::Run(
      [] {
        setenv("TZ", "XYZ-5:45", 1);
        Child::Exec({});
      },
      dir);
  std::int64_t after = NowMs();
  ASSERT_EQ(r.status, 0);
  std::string log = Log();
  std::string first = log.substr(0, log.find("\r\n"));
  std::string last = log.substr(log.rfind("\r\n", log.size() - 3) + 2);
  EXPECT_GE(LineTime(first), before - 1000) << first;
  EXPECT_LE(LineTime(last), after + 1000) << last;
  std::int64_t ticks = std::stoll(last.substr(20, 8), nullptr, 16);
  EXPECT_LE(ticks, after - before + 50) << "milliseconds since start-up: " << last;
  EXPECT_GE(ticks, (LineTime(last) - LineTime(first)) - 50) << last;
}

}  // namespace
