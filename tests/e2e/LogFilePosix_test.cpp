// The log file under conditions a POSIX system can make: a FIFO or a
// directory in its place, a lock held by another program, a link, a file
// size limit, closed standard streams, a time zone.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "e2e/LogFileFixture.h"

namespace {

using namespace LogFiles;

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
    ::testing::Values(
        NotAFile{"fifo", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); },
                 Report("4096", "open dicer.log: not a regular file")},
        NotAFile{"link_to_a_device",
                 [](const std::string& p) { ASSERT_EQ(symlink("/dev/null", p.c_str()), 0); },
                 Report("4096", "open dicer.log: not a regular file")}),
    [](const auto& info) { return std::string(info.param.what); });

// A directory may be named with any byte but '/' and NUL. Its name in the
// display cannot forge a line of the log: the run's lines are the lines it
// writes, the control characters in the name marked, the rest kept; the
// verbose display shows the name as it is.
TEST_F(LogFile, DirectoryNameCannotForgeALine) {
  const std::string forged = "20261222 000000.000 00000000 Log      M DoneModule rc 0";
  const std::string name = "x\r\n" + forged + "\nt\tab\x1b[2J\x7f\x80\xc3\xa9\xff";
  const std::string shown = "x??" + forged + "?t?ab?[2J?\x80\xc3\xa9\xff";
  fs::create_directory(Path(name));
  Child::Outcome r = Child::Program({"-v", "-n", "3", "-r", "0"}, Path(name));
  EXPECT_EQ(r.status, 255);
  EXPECT_NE(r.out.find("M Config   dir '" + dir + "/" + name + "'\r\n"), std::string::npos)
      << r.out;
  std::vector<Line> lines = Lines(Child::ReadFile(Path(name) + "/dicer.log"));
  ASSERT_EQ(lines.size(), 17u);
  EXPECT_EQ(lines[9].text, "  dir '" + dir + "/" + shown + "'");
  EXPECT_EQ(lines.back().text, "DoneModule rc 255");
}

// A lock on dicer.log taken by a process that is not one of these runs.
struct ForeignLock {
  explicit ForeignLock(const std::string& path)
      : fd(open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644)) {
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

TEST_F(LogFile, InterruptWhileTheLogIsLockedElsewhereStillEndsTheRun) {
  Child::Running run =
      Child::StartOnOneProcessor({"-n", "4294967295", "-r", "1000", "-c", "7"}, dir);
  ASSERT_TRUE(Child::WaitForOutput(run, "ExceptionTest: 1\r\n", 60000));
  ForeignLock held(Path("dicer.log"));
  kill(run.pid, SIGINT);
  Child::Outcome r = Child::Finish(run, 60000);
  EXPECT_TRUE(r.out.ends_with("ConSigs: Signal received, terminating.\r\n" + LockReport()))
      << r.out;
  EXPECT_EQ(r.status, 9);
}

// A second stop while the exit sequence waits for the log's lock, which
// another process holds, for the closing line: its line goes out and the
// process ends at once with 9, before the wait would have given up the
// lock. A wait for a lock is no line being written.
TEST_F(LogFile, AStopWhileTheClosingLineWaitsForTheLockEndsTheRunAtOnce) {
  Child::Running run =
      Child::StartOnOneProcessor({"-n", "4294967295", "-r", "1000", "-c", "7"}, dir);
  ASSERT_TRUE(Child::WaitForOutput(run, "ExceptionTest: 1\r\n", 60000));
  const std::string before = Log();
  ForeignLock held(Path("dicer.log"));
  const std::string stop = "ConSigs: Signal received, terminating.\r\n";
  kill(run.pid, SIGINT);
  ASSERT_TRUE(Child::WaitForOutput(run, stop, 60000));
  kill(run.pid, SIGTERM);
  Child::Outcome r = Child::Finish(run, 60000);
  EXPECT_TRUE(r.out.ends_with(stop + stop)) << r.out;
  EXPECT_EQ(r.out.find("#RTS"), std::string::npos) << "no lock given up: " << r.out;
  EXPECT_EQ(r.status, 9);
  EXPECT_EQ(Log(), before) << "the log as it was, whole, without its closing line";
}

// Whether the process has the file open, as its descriptors say.
bool HoldsOpen(pid_t pid, const std::string& path);

// Until the run has opened its log, its handler is not in place: a signal
// sent while it waits for the lock takes the signal's own default action,
// and the run leaves no line.
TEST_F(LogFile, InterruptWhileWaitingForTheLockAtStartTakesTheDefaultAction) {
  ForeignLock held(Path("dicer.log"));
  Child::Running run = Child::Start({"-n", "1"}, dir);
  for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
       !HoldsOpen(run.pid, Path("dicer.log"));) {
    ASSERT_LT(std::chrono::steady_clock::now(), until) << "the run never opened the log";
  }
  kill(run.pid, SIGINT);
  Child::Outcome r = Child::Finish(run, 20000);
  EXPECT_EQ(r.status, 128 + SIGINT);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(fs::file_size(Path("dicer.log")), 0u);
}

// Whether the process has the file open, as its descriptors say.
bool HoldsOpen(pid_t pid, const std::string& path) {
  std::error_code none;
  for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", none)) {
    if (fs::read_symlink(fd.path(), none) == path) return true;
  }
  return false;
}

// Whether the process has ended, without reaping it.
bool Ended(pid_t pid) {
  siginfo_t info{};
  return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == pid;
}

// The lock wait is long: a run that meets a lock held elsewhere is still
// waiting 7 seconds after it opened the log for its first line, and goes on
// with every line once the lock is free.
TEST_F(LogFile, LockHeldElsewhereForAFewSecondsIsWaitedFor) {
  auto held = std::make_unique<ForeignLock>(Path("dicer.log"));
  Child::Running run = Child::Start({"-n", "1"}, dir);
  using Clock = std::chrono::steady_clock;
  for (auto until = Clock::now() + std::chrono::seconds(60);
       !HoldsOpen(run.pid, Path("dicer.log"));) {
    ASSERT_LT(Clock::now(), until) << "the run never opened the log";
    ASSERT_FALSE(Ended(run.pid));
  }
  for (auto waited = Clock::now() + std::chrono::seconds(7); Clock::now() < waited;) {
    ASSERT_FALSE(Ended(run.pid)) << "the run gave up the lock too soon";
    std::this_thread::yield();
  }
  held.reset();
  Child::Outcome r = Child::Finish(run, 60000);
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.out.starts_with("ExceptionTest: 1\r\n")) << r.out;
  std::vector<Line> lines = Lines(Log());
  ASSERT_EQ(lines.size(), 17u);
  EXPECT_EQ(lines.back().text, "DoneModule rc 0");
}

TEST_F(LogFile, LinkToARegularFileIsFollowed) {
  Small("real.log", "");
  fs::create_symlink("real.log", Path("dicer.log"));
  Child::Outcome r = Child::Program({"-h"}, dir);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(Lines(Log("real.log")).size(), 5u);
}

// A limit met in the middle of the run, as a full disk is: the failure is
// reported once and the run ends with 255; the closing step, which meets
// the same limit, adds no second report.
TEST_F(LogFile, WriteBeyondTheFileSizeLimitFailsWithItsError) {
  Child::Outcome r = Child::Run(
      [] {
        rlimit limit{200, 200};
        setrlimit(RLIMIT_FSIZE, &limit);
        Child::Exec({"-n", "1"});
      },
      dir);
  std::string report = Report("27", "write dicer.log: File too large");
  EXPECT_EQ(r.out, report) << "reported once, though the closing step meets the same limit";
  EXPECT_EQ(r.status, 255);
  // The line that did not fit is cut off: the file ends with its first
  // three lines, whole.
  EXPECT_EQ(Lines(Log()).size(), 3u);
  EXPECT_LT(fs::file_size(Path("dicer.log")), 200u);
  EXPECT_TRUE(Log().ends_with("\r\n"));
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
