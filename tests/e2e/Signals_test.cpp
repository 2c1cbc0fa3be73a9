// Console control events, sent as signals to a running dicer.
#include <gtest/gtest.h>

#include <csignal>

#include "support/Child.h"

namespace {

class Signals : public Child::InTempDir, public ::testing::WithParamInterface<int> {};

TEST_P(Signals, StopTheRunInOrder) {
  // Four billion probes keep the check busy far longer than the test waits.
  Child::Running run = Child::Start({"-n", "4294967295"}, dir);
  ASSERT_TRUE(Child::WaitForOutput(run, "ExceptionTest: 1\r\n", 60000));
  kill(run.pid, GetParam());
  Child::Outcome r = Child::Finish(run, 60000);
  EXPECT_TRUE(r.out.starts_with("ExceptionTest: 1\r\n")) << r.out;
  EXPECT_TRUE(r.out.ends_with("\r\nConSigs: Signal received, terminating.\r\n")) << r.out;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 255);
  std::string log = Child::ReadFile(dir + "/dicer.log");
  EXPECT_TRUE(log.ends_with(" Log      M DoneModule rc 255\r\n")) << log;
}

INSTANTIATE_TEST_SUITE_P(CtrlEvents, Signals, ::testing::Values(SIGINT, SIGQUIT, SIGHUP, SIGTERM));

}  // namespace
