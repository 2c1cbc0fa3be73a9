/*
 * Runs whole program endings in child processes and checks what the closing steps wrote and the
 * status the process ended with. Terminate hands over the step installed before the new one, and a
 * step passes control on by calling it, so the chain goes only as far as its steps carry it. A
 * stop such as RTS::Halt starts the chain, and its own status normally gives way to the return
 * code.
 */
#include "process/Lib3.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/FakePlatform.h"
#include "process/IO.h"
#include "process/Mtxs.h"
#include "support/Child.h"

namespace {

class Lib3Test : public Child::InTempDir {};

// Filled by InstallAB: oldB then leads to StepA, and oldA to whatever was installed before it.
RTS::Proc oldA, oldB;

void Say(const char* s) { Fake::Out() += s; }

void StepA() {
  Say("A ");
  oldA();
}

void StepB() {
  Say("B ");
  oldB();
}

// This step and the next two never call oldB, so the older StepA can only run if something other
// than the step carries the chain on.
void FatalStep() { ::Lib3::FatalError(Types::Of("step failed")); }

void HaltStep() { RTS::Halt(42); }

void RaisingStep() { RTS::Raise(5, Types::Of("in a step")); }

void StopFromAnotherThread() {
  // Halt must not return here while the sequence runs. The 50 ms below give it time to do so, and
  // then "released" would show in the output or 77 in the status.
  std::thread([] {
    RTS::Halt(77);
    Say("released ");
  }).detach();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  Say("B ");
  oldB();
}

// StepA is installed first, so b is the newest step and runs before it.
void InstallAB(RTS::Proc b) {
  ::Lib3::Init();
  ::Lib3::Terminate(StepA, oldA);
  ::Lib3::Terminate(b, oldB);
}

TEST_F(Lib3Test, ChainRunsNewestFirstAndEndsWithTheReturnCode) {
  Child::Outcome r = Child::Run(
      [] {
        InstallAB(StepB);
        ::Lib3::SetReturnCode(7);
        // The 9 gives way to the return code 7 once the chain is through.
        RTS::Halt(9);
      },
      dir);
  EXPECT_EQ(r.out, "B A ");
  EXPECT_EQ(r.status, 7);
}

TEST_F(Lib3Test, ReturnCodeStartsAt255WhateverTheStopCarries) {
  // A body that simply returns runs the chain too, and with no code set the status is the initial
  // 255.
  Child::Outcome r = Child::Run([] { RTS::Run([] { InstallAB(StepB); }); }, dir);
  EXPECT_EQ(r.out, "B A ");
  EXPECT_EQ(r.status, 255);
  r = Child::Run(
      [] {
        RTS::Run([] {
          ::Lib3::Init();
          ::Lib3::SetReturnCode(0);
        });
      },
      dir);
  EXPECT_EQ(r.status, 0);
}

TEST_F(Lib3Test, StopInsideTheChainEndsAtOnceWithItsOwnStatus) {
  Child::Outcome r = Child::Run(
      [] {
        InstallAB(FatalStep);
        RTS::Halt(9);
      },
      dir);
  EXPECT_EQ(r.err, "step failed\r\n");
  EXPECT_EQ(r.out, "") << "the older step does not run";
  EXPECT_EQ(r.status, 9);
  r = Child::Run(
      [] {
        InstallAB(HaltStep);
        ::Lib3::SetReturnCode(0);
        // The return code and this stop both say 0, so the 42 can only come from the step.
        RTS::Halt(0);
      },
      dir);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.status, 42);
}

TEST_F(Lib3Test, FatalErrorWritesItsTextAndEndsWithTheReturnCode) {
  Child::Outcome r = Child::Run(
      [] {
        ::Lib3::Init();
        const char text[] = "Error: x\r\nTry it.";
        ::Lib3::FatalError(Types::Of(text));
      },
      dir);
  EXPECT_EQ(r.err, "Error: x\r\nTry it.\r\n");
  EXPECT_EQ(r.status, 255);
}

TEST_F(Lib3Test, UnhandledErrorIsReportedAndStops) {
  Child::Outcome r = Child::Run(
      [] {
        RTS::Run([] {
          InstallAB(StepB);
          RTS::Raise(13, Types::Of("open x.log: denied"));
        });
      },
      dir);
  EXPECT_EQ(r.out, "\r\n#RTS: unhandled exception #13: open x.log: denied\r\nB A ");
  EXPECT_EQ(r.status, 255);
}

TEST_F(Lib3Test, ErrorEscapingAStepIsReportedSkipsTheRestAndEndsWith9) {
  Child::Outcome r = Child::Run(
      [] {
        RTS::Run([] {
          InstallAB(RaisingStep);
          ::Lib3::SetReturnCode(0);
        });
      },
      dir);
  // The error leaves RaisingStep before any older step is called, so "A " is missing, and the 0
  // set earlier becomes 9.
  EXPECT_EQ(r.out, "\r\n#RTS: unhandled exception #5: in a step\r\n");
  EXPECT_EQ(r.status, 9) << "a completed run that cannot end in order is no success";
}

void RecordReturnCode() {
  ::Lib3::SetReturnCode(0);  // the main thread finishing meanwhile
  // The code was settled when the chain began, so it still reads 255 after the call above.
  Say(::Lib3::ReturnCode() == 255 ? "recorded 255 " : "recorded 0 ");
  oldB();
}

TEST_F(Lib3Test, ReturnCodeSetWhileTheChainRunsChangesNeitherItsStepsNorTheStatus) {
  Child::Outcome r = Child::Run(
      [] {
        InstallAB(RecordReturnCode);
        RTS::Halt(9);
      },
      dir);
  EXPECT_EQ(r.out, "recorded 255 A ");
  EXPECT_EQ(r.status, 255);
}

TEST_F(Lib3Test, StopFromAnotherThreadWaitsForTheSequenceToEnd) {
  Child::Outcome r = Child::Run(
      [] {
        InstallAB(StopFromAnotherThread);
        ::Lib3::SetReturnCode(5);
        RTS::Halt(0);
      },
      dir);
  EXPECT_EQ(r.out, "B A ");
  EXPECT_EQ(r.status, 5);
}

std::atomic<bool> stopping{false}, lateLineWritten{false};

void WaitForALateLine() {
  stopping = true;
  // Gives up after 200 waits of 10 ms, about 2 seconds, so the chain goes on even if the flag
  // never comes.
  for (int k = 0; k < 200 && !lateLineWritten; ++k) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  Say("B ");
  oldB();
}

TEST_F(Lib3Test, LinesOfOtherThreadsAreDroppedOnceTheSequenceRuns) {
  Child::Outcome r = Child::Run(
      [] {
        InstallAB(WaitForALateLine);
        // The stop comes from a second thread, which makes the main thread the one whose line is
        // dropped.
        std::thread([] { RTS::Halt(9); }).detach();
        while (!stopping) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        IO::WrStr(Types::Of("a line after the stop"));
        IO::WrLn();
        lateLineWritten = true;
        // Returning would end the child's body while the other thread may still be running the
        // chain.
        for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
      },
      dir);
  EXPECT_EQ(r.out, "B A ");
  EXPECT_EQ(r.status, 255);
}

std::atomic<int> closings{0};
std::atomic<bool> go{false};

void CountedStep() {
  ++closings;
  Say(closings == 1 ? "closed once " : "closed twice ");
  oldB();
}

// Two stops at the same moment: the closing steps run once, and the
// process ends with the status their chain settles.
TEST_F(Lib3Test, TwoThreadsStoppingAtOnceRunTheClosingStepsOnce) {
  Child::Outcome r = Child::Run(
      [] {
        InstallAB(CountedStep);
        ::Lib3::SetReturnCode(3);
        std::thread([] {
          while (!go) std::this_thread::yield();
          RTS::Halt(9);
        }).detach();
        // Lets both threads stop at nearly the same moment. Whichever comes second must neither
        // run the chain again nor end the process before it is through.
        go = true;
        RTS::Halt(9);
      },
      dir);
  EXPECT_EQ(r.out, "closed once A ");
  EXPECT_EQ(r.status, 3);
}

TEST_F(Lib3Test, AllocationFailureEndsThroughTheReportLine) {
  Child::Outcome r = Child::Run(
      [] {
        ::Lib3::Init();
        Fake::Fail(Fake::Call::Allocate);
        // The failing request is made inside Run, so its error escapes to the place that writes
        // the report line.
        RTS::Run([] { Mtxs::Init(), Mtxs::New(); });
      },
      dir);
  EXPECT_EQ(r.out, "\r\n#RTS: unhandled exception #12: allocate mutex: out of memory\r\n");
  EXPECT_EQ(r.status, 255);
}

// A line that standard output did not take makes a completed run end
// with 9 and is told on standard error; a stopped run keeps its 255.
TEST_F(Lib3Test, LostOutputIsReportedAndIsNoSuccess) {
  for (int rc : {0, 255}) {
    Child::Outcome r = Child::Run(
        [rc] {
          ::Lib3::Init();
          // Only the first write, the row's, fails; later ones go through, so the report can still
          // reach standard error.
          Fake::FailNth(Fake::Call::ConsoleWrite, 1, ENOSPC);
          IO::WrStr(Types::Of("a table row"));
          IO::WrLn();
          ::Lib3::SetReturnCode(static_cast<std::uint8_t>(rc));
          RTS::Halt(9);
        },
        dir);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(r.err.starts_with("\r\n#RTS: unhandled exception #" + std::to_string(ENOSPC) +
                                  ": write standard output: "))
        << r.err;
    EXPECT_EQ(r.status, rc == 0 ? 9 : 255);
  }
}

}  // namespace
