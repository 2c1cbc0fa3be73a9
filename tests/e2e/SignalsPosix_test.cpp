// Stops as a POSIX system makes them: a reader too slow for the table,
// signals that the run was started with ignored, a stream of words and the
// stop line in one pipe.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "e2e/Expected.h"
#include "support/Child.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kStopLine[] = "ConSigs: Signal received, terminating.\r\n";

// A stopped run ends with the threads of its check still there; built with
// ThreadSanitizer, the program is not to report them as leaks.
class StopsOnPosix : public Child::InTempDir {
 protected:
  void SetUp() override {
    Child::InTempDir::SetUp();
#if defined(__SANITIZE_THREAD__)
    const char* options = std::getenv("TSAN_OPTIONS");
    std::string quiet = std::string(options != nullptr ? options : "") + " report_thread_leaks=0";
    setenv("TSAN_OPTIONS", quiet.c_str(), 1);
#endif
  }
  std::string Log() const { return Child::ReadFile(Path("dicer.log")); }
};

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++n;
  }
  return n;
}

// The table of 509 rows goes into a pipe of 4 KiB whose reader pauses
// after the first ten lines: the stop comes while the check's thread is
// held in a write. Every run ends with 255, as none printed its table
// whole; no row follows the stop line, which is left out where the row in
// flight kept the stream.
TEST_F(StopsOnPosix, AReaderTooSlowForTheTableSeesACutRunFail) {
  constexpr int kRuns = 12;
  int withStopLine = 0;
  for (int k = 0; k < kRuns; ++k) {
    // Each run a log of its own, whose end is that run's.
    std::filesystem::remove(Path("dicer.log"));
    Child::Running run = Child::Fork(
        [] {
          if (fcntl(STDOUT_FILENO, F_SETPIPE_SZ, 4096) < 0) _exit(121);
          Child::Exec({"-n", "100000", "-r", "509", "-c", "255"});
        },
        dir);
    ASSERT_TRUE(Child::WaitForOutput(run, "\r\n  7 ", 60000)) << run.outText;
    kill(run.pid, SIGINT);
    // The reader reads again only once the run has logged its end.
    ASSERT_TRUE(Child::WaitForFile(Path("dicer.log"), " Log      M DoneModule rc ", 20000))
        << "the stop never ended";
    Child::Outcome r = Child::Finish(run, 20000);
    SCOPED_TRACE("run " + std::to_string(k) + ": " + r.out.substr(r.out.size() - 100));
    std::size_t stop = r.out.find(kStopLine);
    withStopLine += stop != std::string::npos;
    EXPECT_TRUE(stop == std::string::npos || r.out.ends_with(kStopLine)) << "a row after the stop";
    EXPECT_EQ(r.status, 255);
    EXPECT_LT(Count(r.out, "\r\n"), 2u + 1 + 509) << "the table was cut";
    EXPECT_TRUE(Log().ends_with(" Log      M DoneModule rc " + std::to_string(r.status) + "\r\n"));
  }
  RecordProperty("with stop line", withStopLine);
}

// A stream of text into a pipe of 4 KiB whose reader pauses: the stop
// comes while the run's write waits on the full pipe. What the reader
// then reads is whole lines of the sequence, never a number cut short.
TEST_F(StopsOnPosix, AStoppedStreamOfTextEndsOnAWholeLine) {
  for (int k = 0; k < 5; ++k) {
    std::filesystem::remove(Path("dicer.log"));
    Child::Running run = Child::Fork(
        [] {
          if (fcntl(STDOUT_FILENO, F_SETPIPE_SZ, 4096) < 0) _exit(121);
          Child::Exec({"--emit", "--words", "text"});
        },
        dir);
    ASSERT_TRUE(Child::WaitForOutputSize(run, 20000, 60000)) << "the stream never came";
    kill(run.pid, SIGTERM);
    ASSERT_TRUE(Child::WaitForFile(Path("dicer.log"), " Log      M DoneModule rc ", 20000))
        << "the stop never ended";
    Child::Outcome r = Child::Finish(run, 20000);
    SCOPED_TRACE("run " + std::to_string(k) + ": " + r.out.substr(r.out.size() - 20));
    EXPECT_EQ(r.status, 255);
    ASSERT_TRUE(r.out.ends_with("\n"));
    std::size_t lines = Count(r.out, "\n");
    Child::Outcome words =
        Child::Program({"--emit", "--words", "text", "-n", std::to_string(lines)}, Path("."));
    EXPECT_TRUE(r.out == words.out) << "the lines are not the sequence's first words";
  }
}

// The stop's own line meets a pipe that another writer has filled after
// the run's last write: no write of the run is in flight, and the stop's
// write gives up within its bound, so the run still ends in order.
TEST_F(StopsOnPosix, TheStopsOwnWriteIsBoundedOnAPipeFilledByAnother) {
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  // The run's standard output becomes the test's own pipe, which the test
  // can fill while the run computes its check.
  Child::Running piped = Child::Fork(
      [&out] {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        cpu_set_t one;
        CPU_ZERO(&one);
        if (sched_getaffinity(0, sizeof one, &one) == 0) {
          int first = 0;
          while (!CPU_ISSET(first, &one)) ++first;
          CPU_ZERO(&one);
          CPU_SET(first, &one);
          sched_setaffinity(0, sizeof one, &one);
        }
        Child::Exec({"-n", "4294967295"});
      },
      dir);
  close(out[1]);
  std::string seen;
  auto deadline = Clock::now() + std::chrono::seconds(60);
  char buf[4096];
  while (seen.find("RandLibTest: all equal") == std::string::npos && Clock::now() < deadline) {
    ssize_t n = read(out[0], buf, sizeof buf);
    if (n <= 0) break;
    seen.append(buf, static_cast<std::size_t>(n));
  }
  ASSERT_NE(seen.find("RandLibTest: all equal"), std::string::npos) << seen;
  // Full from the test's own end of the pipe.
  int filler = open(("/proc/self/fd/" + std::to_string(out[0])).c_str(), O_WRONLY | O_NONBLOCK);
  ASSERT_GE(filler, 0);
  while (write(filler, buf, sizeof buf) > 0) {
  }
  kill(piped.pid, SIGINT);
  EXPECT_TRUE(Child::WaitForFile(Path("dicer.log"), " Log      M DoneModule rc 255\r\n", 10000))
      << "the stop waited on the full pipe";
  close(filler);
  close(out[0]);
  EXPECT_EQ(Child::Finish(piped, 10000).status, 255);
}

class IgnoredSignal : public StopsOnPosix, public ::testing::WithParamInterface<int> {};

// A run started with a signal ignored (nohup, a shell's background job)
// leaves it ignored: sent while the run waits for its input, it stops
// nothing, and the run compares the words that come afterwards.
TEST_P(IgnoredSignal, StaysIgnored) {
  const int sig = GetParam();
  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
  Child::Running run = Child::Fork(
      [sig] {
        std::signal(sig, SIG_IGN);
        Child::Exec({"--verify", "fifo"});
      },
      dir);
  ASSERT_TRUE(Child::WaitForOutput(run, "RandLibTest: all equal, 33554432\r\n", 60000));
  kill(run.pid, sig);
  int writer = Child::OpenFifoWriter(Path("fifo"));
  ASSERT_GE(writer, 0) << "the run was stopped before it opened its input";
  const char words[] = "\xeb\x21\x44\x7d\x52\x15";  // 8683, 32068, 5458
  EXPECT_EQ(write(writer, words, 6), 6);
  close(writer);
  Child::Outcome r = Child::Finish(run, 20000);
  EXPECT_EQ(r.out, Expected::kSelfTests + "verify: all equal, 3\r\n");
  EXPECT_EQ(r.status, 0);
}

INSTANTIATE_TEST_SUITE_P(Signals, IgnoredSignal,
                         ::testing::Values(SIGINT, SIGQUIT, SIGHUP, SIGTERM));

// With standard error on the pipe of the words (2>&1), an interrupted
// stream is whole words of the sequence up to the stop line.
TEST_F(StopsOnPosix, AnInterruptedStreamIsWholeWordsThenTheStopLine) {
  Child::Running run = Child::Fork(
      [] {
        dup2(STDOUT_FILENO, STDERR_FILENO);
        Child::Exec({"--emit"});
      },
      dir);
  ASSERT_TRUE(Child::WaitForOutput(run, Expected::kSelfTests, 60000));
  ASSERT_TRUE(Child::WaitForOutputSize(run, Expected::kSelfTests.size() + 300000, 60000));
  kill(run.pid, SIGINT);
  Child::Outcome r = Child::Finish(run, 20000);
  EXPECT_EQ(r.status, 255);
  ASSERT_TRUE(r.out.starts_with(Expected::kSelfTests));
  ASSERT_TRUE(r.out.ends_with(kStopLine)) << r.out.substr(r.out.size() - 60);
  std::string data = r.out.substr(Expected::kSelfTests.size());
  data.resize(data.size() - std::string(kStopLine).size());
  ASSERT_EQ(data.size() % 2, 0u);
  Child::Outcome words =
      Child::Program({"--emit", "-n", std::to_string(data.size() / 2)}, Path("."));
  EXPECT_TRUE(data == words.out) << "the data are not the sequence's first words";
}

}  // namespace
