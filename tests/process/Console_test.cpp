#include "process/Console.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/FakePlatform.h"
#include "support/Child.h"
#include "text/Line.h"

namespace {

class ConsoleTest : public Child::InTempDir {};

TEST_F(ConsoleTest, EachLineGoesOutInOneWriteWithItsLineEnd) {
  Child::Outcome r = Child::Run(
      [] {
        Console::WriteLine(Console::Stream::Out, "  3 row");
        Console::WriteLine(Console::Stream::Err, "Error: x\r\nTry it.");
        Console::Write(Console::Stream::Out, "");
        std::vector<std::string> writes = Fake::ConsoleWrites();
        if (writes != std::vector<std::string>{"  3 row\r\n", "Error: x\r\nTry it.\r\n"}) {
          Fake::Err() += "writes differ";
        }
      },
      dir);
  EXPECT_EQ(r.out, "  3 row\r\n");
  EXPECT_EQ(r.err, "Error: x\r\nTry it.\r\n");
}

TEST_F(ConsoleTest, ALineTooLongForOneWriteGoesOutWholeInTwo) {
  Child::Outcome r =
      Child::Run([] { Console::WriteLine(Console::Stream::Out, std::string(600, 'x')); }, dir);
  EXPECT_EQ(r.out, std::string(600, 'x') + "\r\n");
}

TEST_F(ConsoleTest, LinesOfTwoThreadsNeverInterleave) {
  Child::Outcome r = Child::Run(
      [] {
        auto rows = [](char c) {
          for (std::uint32_t i = 0; i < 2000; ++i) {
            Line<16> row;
            Console::WriteLine(Console::Stream::Out, row.Add(c).Number(i, 6).Add(c).View());
          }
        };
        std::thread other(rows, 'b');
        rows('a');
        other.join();
      },
      dir);
  std::size_t lines = 0;
  for (std::size_t at = 0; at < r.out.size(); at += 10, ++lines) {
    std::string line = r.out.substr(at, 10);
    ASSERT_EQ(line.size(), 10u);
    EXPECT_EQ(line[0], line[7]) << line;
    EXPECT_EQ(line.substr(8), "\r\n") << line;
  }
  EXPECT_EQ(lines, 4000u);
}

TEST_F(ConsoleTest, AFailedWriteOfStandardOutputIsKeptAndOfStandardErrorIsNot) {
  Child::Outcome r = Child::Run(
      [] {
        Fake::FailNth(Fake::Call::ConsoleWrite, 1, 5);
        Console::WriteLine(Console::Stream::Err, "lost");
        if (Console::LostOutput() != 0) Fake::Out() += "standard error counted ";
        Fake::FailNth(Fake::Call::ConsoleWrite, 1, 28);
        Console::WriteLine(Console::Stream::Out, "lost");
        Fake::FailNth(Fake::Call::ConsoleWrite, 1, 5);
        Console::WriteLine(Console::Stream::Out, "lost too");
        Line<32> lost;
        Fake::Out() +=
            lost.Add("lost ").Number(static_cast<std::uint32_t>(Console::LostOutput())).View();
      },
      dir);
  EXPECT_EQ(r.out, "lost 28") << "the first failure is the one kept";
}

// While standard output carries data, the texts meant for it go to
// standard error, and the data goes out as it is.
TEST_F(ConsoleTest, TextsGiveWayToData) {
  Child::Outcome r = Child::Run(
      [] {
        Console::WriteLine(Console::Stream::Out, "before");
        Console::KeepOutputForData();
        Console::WriteLine(Console::Stream::Out, "a text");
        std::size_t taken = 0;
        Console::WriteData(std::string_view("\x00\x01\r\n", 4), taken);
        if (taken != 4) Console::WriteLine(Console::Stream::Err, "not all taken");
        Console::WriteLine(Console::Stream::Err, "an error");
      },
      dir);
  EXPECT_EQ(r.out, std::string("before\r\n\x00\x01\r\n", 12));
  EXPECT_EQ(r.err, "a text\r\nan error\r\n");
}

std::atomic<bool> writing{false}, reserving{false};

bool StopIsOut() {
  for (const std::string& w : Fake::ConsoleWrites()) {
    if (w == "stop\r\n") return true;
  }
  return false;
}

// The exit sequence takes the console between two lines of another thread,
// never between one line's look at the console and its write: no line of
// that thread follows the sequence's own, even when the sequence begins
// while the line is on its way. The line is held on its way until the
// sequence waits for it, which it does reading the clock, or has gone past
// it and written its own line. The fake's clock stands still, so the
// sequence waits as long as it takes.
TEST_F(ConsoleTest, NoLineOfAnotherThreadFollowsTheExitSequencesLine) {
  for (int k = 0; k < 20; ++k) {
    Child::Outcome r = Child::Run(
        [k] {
          Fake::AtCall(Fake::Call::ConsoleWrite, k % 7 + 1, [] {
            writing = true;
            while (!reserving) std::this_thread::yield();
            std::uint64_t reads = Fake::ClockReads();
            while (Fake::ClockReads() == reads && !StopIsOut()) std::this_thread::yield();
          });
          std::thread([] {
            for (;;) Console::WriteLine(Console::Stream::Out, "row");
          }).detach();
          while (!writing) std::this_thread::yield();
          reserving = true;
          Console::Reserve();
          Console::WriteLine(Console::Stream::Out, "stop");
        },
        dir);
    EXPECT_TRUE(r.out.ends_with("row\r\nstop\r\n"))
        << "run " << k << ": " << r.out.substr(r.out.size() > 40 ? r.out.size() - 40 : 0);
  }
}

std::atomic<bool> stuck{false};

// A line of another thread that its stream does not take within the
// sequence's bound may still go out when the reader reads again: the
// sequence then writes nothing more to that stream, so that nothing of it
// can follow that line, and goes on writing to the other. The line is held
// in its write until the sequence waits for it, then the clock is moved
// past the bound.
TEST_F(ConsoleTest, AWriteStuckPastTheBoundKeepsItsStream) {
  Child::Outcome r = Child::Run(
      [] {
        Fake::AtCall(Fake::Call::ConsoleWrite, 1, [] {
          stuck = true;
          std::uint64_t reads = Fake::ClockReads();
          while (Fake::ClockReads() == reads) std::this_thread::yield();
          Fake::SetClock(Fake::Clock() + 1000);
          Child::HoldForever();
        });
        std::thread([] { Console::WriteLine(Console::Stream::Out, "row"); }).detach();
        while (!stuck) std::this_thread::yield();
        Console::Reserve();
        Console::WriteLine(Console::Stream::Out, "stop");
        Console::WriteLine(Console::Stream::Err, "told");
      },
      dir);
  EXPECT_EQ(r.out, "") << "the stuck row never went out, and the stop line was left out";
  EXPECT_EQ(r.err, "told\r\n");
}

}  // namespace
