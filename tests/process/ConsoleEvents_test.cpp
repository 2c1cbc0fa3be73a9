/*
 * Sends console events through the fake platform and checks that ConsoleEvents either stops the
 * run, with its message, closing steps and return code, or leaves the event to the system. A stop
 * ends the process, so each case runs in a child and is judged by its output, its status and, for
 * a failed installation, the log file it leaves. Watch must come before an event is sent, as it
 * installs the handler that the fake calls.
 */
#include "process/ConsoleEvents.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "logging/LogFile.h"
#include "platform/FakePlatform.h"
#include "process/Console.h"
#include "process/Exit.h"
#include "support/Child.h"

namespace {

using Platform::ConsoleEvent;

// The event is an argument of Send rather than read with GetParam inside it, because the TEST_F
// tests on this fixture have no parameter and GetParam would fail there.
class ConsoleEventsTest : public Child::InTempDir,
                          public ::testing::WithParamInterface<ConsoleEvent> {
 protected:
  Child::Outcome Send(ConsoleEvent event) {
    return Child::Run(
        [event] {
          ConsoleEvents::Watch();
          bool handled = Fake::SendConsoleEvent(event);
          Fake::Out() += handled ? "returned true" : "passed on";
        },
        dir);
  }
};

class ConsoleEventsHandled : public ConsoleEventsTest {};

TEST_P(ConsoleEventsHandled, StopTheRunInOrder) {
  Child::Outcome r = Send(GetParam());
  // The exact match also shows that the handler did not return, as Send would then have added its
  // own text.
  EXPECT_EQ(r.out, "ConSigs: Signal received, terminating.\r\n");
  EXPECT_EQ(r.status, 255);
}

INSTANTIATE_TEST_SUITE_P(Events, ConsoleEventsHandled,
                         ::testing::Values(ConsoleEvent::Interrupt, ConsoleEvent::Break,
                                           ConsoleEvent::Close, ConsoleEvent::Shutdown));

TEST_F(ConsoleEventsTest, LoggingOffIsLeftToTheSystem) {
  Child::Outcome r = Send(ConsoleEvent::Logoff);
  EXPECT_EQ(r.out, "passed on");
  EXPECT_EQ(r.status, 0);
}

void ShowConsoleWrites() {
  for (const std::string& w : Fake::ConsoleWrites()) Fake::Out() += "[" + w + "]";
}

TEST_F(ConsoleEventsTest, TheStopsLineIsOneWrite) {
  Child::Outcome r = Child::Run(
      [] {
        ConsoleEvents::Watch();
        // Closing steps run after the message has gone out, so the list already holds it. A
        // message written in two parts would show as two bracketed pieces.
        Exit::AddClosingStep(ShowConsoleWrites);
        Fake::SendConsoleEvent(ConsoleEvent::Break);
      },
      dir);
  EXPECT_EQ(r.out,
            "ConSigs: Signal received, terminating.\r\n"
            "[ConSigs: Signal received, terminating.\r\n]");
}

// The message is the run's last line: a line that the main thread writes
// while the stop is under way, here just as the message goes out, is
// dropped.
TEST_F(ConsoleEventsTest, NoLineOfAnotherThreadGetsOutOnceTheStopIsUnderWay) {
  Child::Outcome r = Child::Run(
      [] {
        ConsoleEvents::Watch();
        // Counting starts here, so call 1 is the write of the stop's message, and the other
        // thread's line would come out ahead of it if it were let through.
        Fake::AtCall(Fake::Call::ConsoleWrite, 1, [] {
          std::thread([] { Console::WriteLine(Console::Stream::Out, "a line of the run"); }).join();
        });
        Fake::SendConsoleEvent(ConsoleEvent::Interrupt);
      },
      dir);
  EXPECT_EQ(r.out, "ConSigs: Signal received, terminating.\r\n");
  EXPECT_EQ(r.status, 255);
}

TEST_F(ConsoleEventsTest, AnEventAfterTheRunCompletedEndsWithZero) {
  Child::Outcome r = Child::Run(
      [] {
        ConsoleEvents::Watch();
        // A return code that is already set is kept by the stop; without this line the same event
        // ends with 255.
        Exit::SetReturnCode(0);
        Fake::SendConsoleEvent(ConsoleEvent::Interrupt);
      },
      dir);
  EXPECT_EQ(r.out, "ConSigs: Signal received, terminating.\r\n");
  EXPECT_EQ(r.status, 0);
}

TEST_F(ConsoleEventsTest, AFailedInstallationStopsWith255AndClosesTheLog) {
  Child::Outcome r = Child::Run(
      [] {
        // Must precede Watch, which is the call that meets the failure. "went on" is missing from
        // the output because Watch does not return then.
        Fake::Fail(Fake::Call::WatchConsoleEvents);
        LogFile::Open();
        ConsoleEvents::Watch();
        Fake::Out() += "went on";
      },
      dir);
  EXPECT_EQ(r.out, "ConSigs: Installation failed.\r\n");
  EXPECT_EQ(r.status, 255);
  // The return code line has to be the log's last, so nothing may be logged after it during the
  // stop.
  EXPECT_TRUE(Child::ReadFile(Path("dicer.log")).ends_with("M DoneModule rc 255\r\n"));
}

}  // namespace
