/*
 * Sends console control codes through the fake platform and checks how ConSigs answers: a handled
 * code ends the run with one message and a return code, the rest go back to the system. Each case
 * runs in a child process, since a handled event ends the process that gets it, and is judged by
 * the child's output and status. Where an event is sent, Lib3::Init and ConSigs::Init come before
 * it, in that order.
 */
#include "process/ConSigs.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "logging/Log.h"
#include "platform/FakePlatform.h"
#include "process/IO.h"
#include "process/Lib3.h"
#include "support/Child.h"

namespace {

class ConSigsEvents : public Child::InTempDir, public ::testing::WithParamInterface<std::uint32_t> {
 protected:
  Child::Outcome Send(std::uint32_t code) {
    return Child::Run(
        [code] {
          Lib3::Init();
          ConSigs::Init();
          bool handled = Fake::SendCtrlEvent(code);
          // Reached only if the handler returns, so either text in the output shows that the event
          // did not stop the run.
          Fake::Out() += handled ? "returned true" : "passed on";
        },
        dir);
  }
};

class ConSigsHandled : public ConSigsEvents {};
class ConSigsPassedOn : public ConSigsEvents {};

TEST_P(ConSigsHandled, StopsTheRunInOrder) {
  Child::Outcome r = Send(GetParam());
  EXPECT_EQ(r.out, "ConSigs: Signal received, terminating.\r\n");
  EXPECT_EQ(r.status, 255);
}

INSTANTIATE_TEST_SUITE_P(Codes, ConSigsHandled, ::testing::Values(0u, 1u, 2u, 3u, 4u, 6u));

TEST_P(ConSigsPassedOn, LeavesTheEventToTheSystem) {
  Child::Outcome r = Send(GetParam());
  EXPECT_EQ(r.out, "passed on");
  EXPECT_EQ(r.status, 0);
}

// 5 lies between the handled 4 and 6, so a plain range check would not do. 0xFFFFFFFF read as a
// signed number is -1, which a signed upper limit would let through.
INSTANTIATE_TEST_SUITE_P(Codes, ConSigsPassedOn, ::testing::Values(5u, 7u, 0xFFFFFFFFu));

class ConSigsTest : public Child::InTempDir {};

RTS::Proc oldTerm;

void ShowConsoleWrites() {
  for (const std::string& w : Fake::ConsoleWrites()) Fake::Out() += "[" + w + "]";
  // Goes on to the procedure that was installed before this one; without the call the rest of the
  // termination chain would be skipped.
  oldTerm();
}

TEST_F(ConSigsTest, MessageIsOneWrite) {
  Child::Outcome r = Child::Run(
      [] {
        Lib3::Init();
        ::ConSigs::Init();
        Lib3::Terminate(ShowConsoleWrites, oldTerm);
        Fake::SendCtrlEvent(Platform::kCtrlBreak);
      },
      dir);
  EXPECT_EQ(r.out,
            "ConSigs: Signal received, terminating.\r\n"
            "[ConSigs: Signal received, terminating.\r\n]");
}

// The message is the run's last line: a line that the main thread writes
// while the stop is under way, here just as the message goes out, is
// dropped.
TEST_F(ConSigsTest, NoLineOfAnotherThreadGetsOutOnceTheStopIsUnderWay) {
  Child::Outcome r = Child::Run(
      [] {
        Lib3::Init();
        ::ConSigs::Init();
        Fake::AtCall(Fake::Call::ConsoleWrite, 1, [] {
          // The join keeps the message waiting until the other thread is done, so WrStr must drop
          // its line and return; if it waited for the stop to end, both threads would hang.
          std::thread([] { IO::WrStr(Types::Of("a line of the run\r\n")); }).join();
        });
        Fake::SendCtrlEvent(Platform::kCtrlC);
      },
      dir);
  EXPECT_EQ(r.out, "ConSigs: Signal received, terminating.\r\n");
  EXPECT_EQ(r.status, 255);
}

TEST_F(ConSigsTest, EventAfterTheRunCompletedEndsWithZero) {
  Child::Outcome r = Child::Run(
      [] {
        Lib3::Init();
        ::ConSigs::Init();
        Lib3::SetReturnCode(0);
        Fake::SendCtrlEvent(Platform::kCtrlC);
      },
      dir);
  EXPECT_EQ(r.out, "ConSigs: Signal received, terminating.\r\n");
  EXPECT_EQ(r.status, 0);
}

TEST_F(ConSigsTest, FailedInstallationStopsWith255AndClosesTheLog) {
  Child::Outcome r = Child::Run(
      [] {
        Fake::Fail(Fake::Call::SetConsoleCtrlHandler);
        // The log is opened before the installation fails, so that the stop has a log to close.
        Log::Init();
        ::ConSigs::Init();
        Fake::Out() += "went on";
      },
      dir);
  EXPECT_EQ(r.out, "ConSigs: Installation failed.\r\n");
  EXPECT_EQ(r.status, 255);
  EXPECT_TRUE(Child::ReadFile(Path("dicer.log")).ends_with("M DoneModule rc 255\r\n"));
}

}  // namespace
