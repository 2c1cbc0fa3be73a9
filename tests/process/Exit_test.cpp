#include "process/Exit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/FakePlatform.h"
#include "process/Console.h"
#include "support/Child.h"

namespace {

class ExitTest : public Child::InTempDir {};

void Say(const char* s) { Fake::Out() += s; }

void StepA() { Say("A "); }
void StepB() { Say("B "); }
void FailingStep() { Exit::Fail("step failed"); }
void RaisingStep() { Exit::Raise(Exit::ErrorOf(5, "in a step")); }

void AddAThen(Exit::Step b) {
  Exit::AddClosingStep(StepA);
  Exit::AddClosingStep(b);
}

TEST_F(ExitTest, StepsRunNewestFirstAndTheRunEndsWithTheReturnCode) {
  Child::Outcome r = Child::Run(
      [] {
        AddAThen(StepB);
        Exit::SetReturnCode(7);
        Exit::Stop();
      },
      dir);
  EXPECT_EQ(r.out, "B A ");
  EXPECT_EQ(r.status, 7);
}

TEST_F(ExitTest, ReturnCodeIs255UntilTheRunSetsAnother) {
  Child::Outcome r = Child::Run([] { Exit::Run([] { AddAThen(StepB); }); }, dir);
  EXPECT_EQ(r.out, "B A ");
  EXPECT_EQ(r.status, 255);
  r = Child::Run([] { Exit::Run([] { Exit::SetReturnCode(0); }); }, dir);
  EXPECT_EQ(r.status, 0);
}

TEST_F(ExitTest, FailWritesItsTextOnStandardErrorAndEndsWithTheReturnCode) {
  Child::Outcome r = Child::Run([] { Exit::Fail("Error: x\r\nTry it."); }, dir);
  EXPECT_EQ(r.err, "Error: x\r\nTry it.\r\n");
  EXPECT_EQ(r.status, 255);
}

TEST_F(ExitTest, AStepThatStopsEndsTheProcessAtOnceWith9) {
  Child::Outcome r = Child::Run(
      [] {
        AddAThen(FailingStep);
        Exit::SetReturnCode(0);
        Exit::Stop();
      },
      dir);
  EXPECT_EQ(r.err, "step failed\r\n");
  EXPECT_EQ(r.out, "") << "the older step does not run";
  EXPECT_EQ(r.status, 9);
}

TEST_F(ExitTest, AnUnhandledErrorIsReportedAndStopsTheRun) {
  Child::Outcome r = Child::Run(
      [] {
        Exit::Run([] {
          AddAThen(StepB);
          Exit::Raise(Exit::ErrorOf(13, "open x.log: denied"));
        });
      },
      dir);
  EXPECT_EQ(r.out, "\r\n#RTS: unhandled exception #13: open x.log: denied\r\nB A ");
  EXPECT_EQ(r.status, 255);
}

TEST_F(ExitTest, AnErrorEscapingAStepIsReportedTheOthersRunAndTheRunEndsWith9) {
  Child::Outcome r = Child::Run(
      [] {
        Exit::Run([] {
          AddAThen(RaisingStep);
          Exit::SetReturnCode(0);
        });
      },
      dir);
  EXPECT_EQ(r.out, "\r\n#RTS: unhandled exception #5: in a step\r\nA ");
  EXPECT_EQ(r.status, 9) << "a completed run that cannot end in order is no success";
}

TEST_F(ExitTest, ASystemErrorNamesTheOperationTheObjectAndTheReason) {
  Exit::Error e = Exit::SystemError(28, "write", "dicer.log");
  EXPECT_EQ(e.number, 28u);
  EXPECT_EQ(e.Text(), "write dicer.log: error 28");
  EXPECT_EQ(Exit::ErrorOf(1, std::string(300, 'x')).Text(), std::string(159, 'x'))
      << "a text too long for the error is cut";
}

void RecordReturnCode() {
  Exit::SetReturnCode(0);  // the main thread finishing meanwhile
  Say(Exit::ReturnCode() == 255 ? "recorded 255 " : "recorded 0 ");
}

TEST_F(ExitTest, AReturnCodeSetWhileTheStepsRunComesTooLate) {
  Child::Outcome r = Child::Run(
      [] {
        AddAThen(RecordReturnCode);
        Exit::Stop();
      },
      dir);
  EXPECT_EQ(r.out, "recorded 255 A ");
  EXPECT_EQ(r.status, 255);
}

std::atomic<bool> stopAsked{false};

// The step goes on once the other thread asks for its stop: a stop that
// did not hold it would write its word, or end the process with a status of
// its own, while this sequence runs.
void StopFromAnotherThread() {
  std::thread([] {
    stopAsked = true;
    Exit::Stop();
    Say("released ");
  }).detach();
  while (!stopAsked) std::this_thread::yield();
  Say("B ");
}

TEST_F(ExitTest, AStopFromAnotherThreadWaitsForTheSequenceToEnd) {
  Child::Outcome r = Child::Run(
      [] {
        AddAThen(StopFromAnotherThread);
        Exit::SetReturnCode(5);
        Exit::Stop();
      },
      dir);
  EXPECT_EQ(r.out, "B A ");
  EXPECT_EQ(r.status, 5);
}

// A step that writes a line, during which an interrupt comes, and then
// waits, as the log's closing line waits for a lock another process
// holds: the interrupt's line goes out, the write in hand is finished, and
// the process ends at once with 9, before the wait ends.
void InterruptedWhileWriting() {
  {
    Exit::WholeWrite whole;
    std::thread([] { Exit::Interrupt("interrupted\r\n"); }).detach();
    while (Fake::ConsoleWrites().empty()) std::this_thread::yield();
    Say("whole ");
  }
  Child::HoldForever();
}

TEST_F(ExitTest, AnInterruptWhileTheSequenceRunsEndsItAtOnceOnceAWriteIsWhole) {
  Child::Outcome r = Child::Run(
      [] {
        AddAThen(InterruptedWhileWriting);
        Exit::SetReturnCode(0);
        Exit::Stop();
      },
      dir);
  EXPECT_EQ(r.out, "interrupted\r\nwhole ");
  EXPECT_EQ(r.status, 9);
}

std::atomic<bool> stopping{false}, lateLineWritten{false};

// The step waits until the main thread's line has been written: it must
// have been dropped.
void WaitForALateLine() {
  stopping = true;
  while (!lateLineWritten) std::this_thread::yield();
  Say("B ");
}

TEST_F(ExitTest, LinesOfOtherThreadsAreDroppedOnceTheSequenceRuns) {
  Child::Outcome r = Child::Run(
      [] {
        AddAThen(WaitForALateLine);
        std::thread([] { Exit::Stop(); }).detach();
        while (!stopping) std::this_thread::yield();
        Console::WriteLine(Console::Stream::Out, "a line after the stop");
        lateLineWritten = true;
        Child::HoldForever();
      },
      dir);
  EXPECT_EQ(r.out, "B A ");
  EXPECT_EQ(r.status, 255);
}

std::atomic<int> closings{0};
std::atomic<bool> go{false};

void CountedStep() { Say(++closings == 1 ? "closed once " : "closed twice "); }

// Two stops at the same moment: the closing steps run once, and the
// process ends with the return code.
TEST_F(ExitTest, TwoThreadsStoppingAtOnceRunTheClosingStepsOnce) {
  Child::Outcome r = Child::Run(
      [] {
        AddAThen(CountedStep);
        Exit::SetReturnCode(3);
        std::thread([] {
          while (!go) std::this_thread::yield();
          Exit::Stop();
        }).detach();
        go = true;
        Exit::Stop();
      },
      dir);
  EXPECT_EQ(r.out, "closed once A ");
  EXPECT_EQ(r.status, 3);
}

// A line that standard output did not take makes a completed run end
// with 9 and is told on standard error; a stopped run keeps its 255.
TEST_F(ExitTest, LostOutputIsReportedAndIsNoSuccess) {
  for (int rc : {0, 255}) {
    Child::Outcome r = Child::Run(
        [rc] {
          Fake::FailNth(Fake::Call::ConsoleWrite, 1, ENOSPC);
          Console::WriteLine(Console::Stream::Out, "a table row");
          Exit::SetReturnCode(static_cast<std::uint8_t>(rc));
          Exit::Stop();
        },
        dir);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "\r\n#RTS: unhandled exception #" + std::to_string(ENOSPC) +
                         ": write standard output: error " + std::to_string(ENOSPC) + "\r\n");
    EXPECT_EQ(r.status, rc == 0 ? 9 : 255);
  }
}

// The body's last row is on its way when another thread stops the run; the
// row is held until the stop waits for the console (it reads the clock),
// and the body sets 0 meanwhile, as a body that had its rows dropped would
// once it returns. A stop that had begun before the code was set makes the
// run end with 255 all the same: a cut run is never a success.
TEST_F(ExitTest, ACodeSetAfterAStopBeganIsNoSuccess) {
  Child::Outcome r = Child::Run(
      [] {
        Exit::AddClosingStep(StepA);
        Fake::AtCall(Fake::Call::ConsoleWrite, 1, [] {
          std::uint64_t reads = Fake::ClockReads();
          std::thread([] { Exit::StopWithLine("stop\r\n"); }).detach();
          while (Fake::ClockReads() == reads) std::this_thread::yield();
          Exit::SetReturnCode(0);
        });
        Console::WriteLine(Console::Stream::Out, "last row");
        Exit::Stop();
      },
      dir);
  EXPECT_EQ(r.out, "last row\r\nstop\r\nA ");
  EXPECT_EQ(r.status, 255);
}

// A code set before the stop began is kept: the run had written all.
TEST_F(ExitTest, ACodeSetBeforeAStopBeganIsKept) {
  Child::Outcome r = Child::Run(
      [] {
        Exit::SetReturnCode(0);
        std::thread([] { Exit::StopWithLine("stop\r\n"); }).detach();
        Child::HoldForever();
      },
      dir);
  EXPECT_EQ(r.out, "stop\r\n");
  EXPECT_EQ(r.status, 0);
}

struct NotTheProgramsOwn {};

// Whatever escapes the body ends the run through the sequence: the closing
// steps run, and the report says what it was.
TEST_F(ExitTest, AnyErrorEscapingTheBodyEndsTheRunInOrder) {
  struct Case {
    void (*body)();
    std::string report;
  };
  const Case cases[] = {
      {[] { throw std::bad_alloc(); }, "#RTS: unhandled exception #" + std::to_string(ENOMEM) +
                                           ": allocate memory: error " + std::to_string(ENOMEM)},
      {[] { throw std::runtime_error("vector too long"); },
       "#RTS: unhandled exception #0: vector too long"},
      {[] { throw NotTheProgramsOwn(); }, "#RTS: unhandled exception #0: an error of unknown kind"},
  };
  for (const Case& c : cases) {
    Child::Outcome r = Child::Run(
        [&c] {
          Exit::AddClosingStep(StepA);
          Exit::Run(c.body);
        },
        dir);
    EXPECT_EQ(r.out, "\r\n" + c.report + "\r\nA ");
    EXPECT_EQ(r.status, 255);
  }
}

}  // namespace
