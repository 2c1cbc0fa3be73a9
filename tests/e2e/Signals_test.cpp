// Console control events, sent to a running dicer as the system sends them.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "platform/Platform.h"
#include "support/Child.h"

namespace {

// A run stopped from another thread ends with the threads of its self-test
// or check still there, as the process end takes them; built with
// ThreadSanitizer, the program is not to report them as leaks.
class StoppedRuns : public Child::InTempDir {
 protected:
  void SetUp() override {
    Child::InTempDir::SetUp();
#if defined(__SANITIZE_THREAD__) && !defined(_WIN32)
    const char* options = std::getenv("TSAN_OPTIONS");
    std::string quiet = std::string(options != nullptr ? options : "") + " report_thread_leaks=0";
    setenv("TSAN_OPTIONS", quiet.c_str(), 1);
#endif
  }
};

class Signals : public StoppedRuns, public ::testing::WithParamInterface<Platform::ConsoleEvent> {};

TEST_P(Signals, StopTheRunInOrder) {
  Child::Running run = Child::StartOnOneProcessor({"-n", "4294967295"}, dir);
  ASSERT_TRUE(Child::WaitForOutput(run, "ExceptionTest: 1\r\n", 60000));
  Child::SendConsoleEvent(run, GetParam());
  Child::Outcome r = Child::Finish(run, 60000);
  EXPECT_TRUE(r.out.starts_with("ExceptionTest: 1\r\n")) << r.out;
  EXPECT_TRUE(r.out.ends_with("\r\nConSigs: Signal received, terminating.\r\n")) << r.out;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 255);
  std::string log = Child::ReadFile(dir + "/dicer.log");
  EXPECT_TRUE(log.ends_with(" Log      M DoneModule rc 255\r\n")) << log;
}

constexpr Platform::ConsoleEvent kStopping[] = {
    Platform::ConsoleEvent::Interrupt, Platform::ConsoleEvent::Break, Platform::ConsoleEvent::Close,
    Platform::ConsoleEvent::Shutdown};

INSTANTIATE_TEST_SUITE_P(ConsoleEvents, Signals, ::testing::ValuesIn(kStopping));

using Clock = std::chrono::steady_clock;

struct Interrupted {
  std::string dir;
  Platform::ConsoleEvent event;
  Clock::duration delay;
  Child::Running run;
  Clock::time_point due{};
  bool started = false;
  bool sent = false;
};

class SignalStress : public StoppedRuns {};

// The seed of a random test: DICER_TEST_SEED where it is set, to run again
// a failure seen once, else a new one. Every failure names it.
unsigned Seed() {
  const char* given = std::getenv("DICER_TEST_SEED");
  if (given != nullptr) return static_cast<unsigned>(std::strtoul(given, nullptr, 10));
  return static_cast<unsigned>(Clock::now().time_since_epoch().count());
}

// Runs of random length, each sent one of the four stopping events at a random
// moment once its handler is in place: every one ends in bounded time, with
// 255 when stopped during the run or 0 when it had completed, and its log
// ends with the closing line of that same status; or, sent as the run was
// ending, with 9 at once and its log whole. How many are stopped
// during the run depends on how fast the machine is, so it is only told.
TEST_F(SignalStress, EveryInterruptedRunEndsInOrder) {
  constexpr int kRuns = 48;
  constexpr int kAtOnce = 8;
  const unsigned seed = Seed();
  SCOPED_TRACE("DICER_TEST_SEED=" + std::to_string(seed));
  RecordProperty("seed", std::to_string(seed));
  std::mt19937 random(seed);
  int interrupted = 0;
  for (int first = 0; first < kRuns; first += kAtOnce) {
    std::vector<Interrupted> batch;
    for (int k = first; k < first + kAtOnce; ++k) {
      std::string own = Path(std::to_string(k));
      std::filesystem::create_directory(own);
      std::uint32_t probes = random() % (1u << 25);
      batch.push_back({own, kStopping[random() % 4], std::chrono::milliseconds(random() % 400),
                       Child::Start({"-n", std::to_string(probes)}, own)});
    }
    // One bound for the whole batch, its start and its end, so that a run
    // that never ends fails the test in seconds and is killed.
    auto deadline = Clock::now() + std::chrono::seconds(40);
    for (bool waiting = true; waiting && Clock::now() < deadline;) {
      waiting = false;
      for (Interrupted& i : batch) {
        if (!i.started) {
          i.started = Child::WaitForOutput(i.run, "ExceptionTest: 1\r\n", 2);
          i.due = Clock::now() + i.delay;
        } else if (!i.sent && Clock::now() >= i.due) {
          Child::SendConsoleEvent(i.run, i.event);
          i.sent = true;
        }
        waiting = waiting || !i.sent;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (Interrupted& i : batch) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      Child::Outcome r = Child::Finish(i.run, std::max(1, static_cast<int>(left.count())));
      SCOPED_TRACE("event " + std::to_string(static_cast<int>(i.event)) + " in " + i.dir + ": " +
                   r.out);
      bool stopped = r.out.ends_with("ConSigs: Signal received, terminating.\r\n");
      interrupted += r.status == 255;
      // An event that comes while the run is already ending ends it at
      // once with 9: its line is printed, and the log is whole, with its
      // closing line or without.
      const bool ending = r.status == 9 && stopped;
      EXPECT_TRUE(r.status == 0 || (r.status == 255 && stopped) || ending) << r.status;
      if (!stopped) {
        EXPECT_NE(r.out.find("\r\n 17 "), std::string::npos) << "a completed run has its table";
      }
      std::string log = Child::ReadFile(i.dir + "/dicer.log");
      const std::string closing = " Log      M DoneModule rc " + std::to_string(r.status) + "\r\n";
      EXPECT_TRUE(ending ? log.ends_with("\r\n") : log.ends_with(closing))
          << log.substr(log.size() > 200 ? log.size() - 200 : 0);
    }
    if (HasFailure()) break;
  }
  RecordProperty("interrupted", interrupted);
}

}  // namespace
