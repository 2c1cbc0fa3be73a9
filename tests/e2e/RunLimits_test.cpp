// Whole runs under the limits a POSIX system can set: a closed output, a
// directory deeper than the path limit, a small address space, one core.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "e2e/Expected.h"
#include "support/Child.h"

namespace {

class RunLimits : public Child::InTempDir {};

TEST_F(RunLimits, ClosedOutputDoesNotEndTheRun) {
  Child::Running run = Child::Start({"-n", "1000"}, dir);
  close(run.out);
  run.out = -1;
  Child::Outcome r = Child::Finish(run);
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(Child::ReadFile(dir + "/dicer.log").ends_with("M DoneModule rc 0\r\n"));
}

TEST_F(RunLimits, DirectoryDeeperThanThePathLimitIsShownCut) {
  const std::string name(200, 'd');
  const int depth = 25;  // over 5000 characters
  std::string path = dir;
  int at = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  for (int k = 0; k < depth; ++k) {
    ASSERT_EQ(mkdirat(at, name.c_str(), 0755), 0);
    int next = openat(at, name.c_str(), O_RDONLY | O_DIRECTORY);
    close(at);
    at = next;
    path += "/" + name;
  }
  close(at);
  Child::Outcome r = Child::Run(
      [&name] {
        for (int k = 0; k < depth; ++k) {
          if (chdir(name.c_str()) != 0) _exit(121);
        }
        Child::Exec({"-v", "-n", "0"});
      },
      dir);
  EXPECT_EQ(std::system(("rm -rf '" + dir + "/" + name + "'").c_str()), 0);
  EXPECT_EQ(r.status, 0);
  // The display line holds the first 121 of the 127 characters kept.
  EXPECT_NE(r.out.find("M Config   dir '" + path.substr(0, 121) + "\r\n"), std::string::npos)
      << r.out.substr(0, 1200);
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define DICER_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define DICER_SANITIZED 1
#endif
#endif

// The sanitizers reserve far more address space than the program needs.
#ifndef DICER_SANITIZED
TEST_F(RunLimits, CompletesInASmallAddressSpace) {
  Child::Outcome r = Child::Run(
      [] {
        rlimit limit{8u << 20, 8u << 20};
        setrlimit(RLIMIT_AS, &limit);
        Child::Exec({"-n", "1"});
      },
      dir);
  EXPECT_TRUE(r.out.starts_with(Expected::kSelfTests)) << r.out;
  EXPECT_EQ(r.status, 0);
}
#endif

class RunOnOneCore : public RunLimits,
                     public ::testing::WithParamInterface<std::vector<std::string>> {};

// The work is split over the cores the process may use; restricted to one
// through its affinity, the same run gives the same bytes.
TEST_P(RunOnOneCore, GivesTheBytesOfARunOnAllCores) {
  Child::Outcome all = Child::Program(GetParam(), dir);
  Child::Outcome one = Child::Run(
      [] {
        cpu_set_t set;
        CPU_ZERO(&set);
        CPU_SET(sched_getcpu(), &set);
        if (sched_setaffinity(0, sizeof set, &set) != 0) _exit(122);
        Child::Exec(GetParam());
      },
      dir);
  EXPECT_EQ(all.status, 0);
  EXPECT_EQ(one.status, 0);
  EXPECT_EQ(one.out, all.out);
  EXPECT_TRUE(all.out.starts_with(Expected::kSelfTests)) << all.out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunOnOneCore,
    ::testing::Values(std::vector<std::string>{},
                      std::vector<std::string>{"-n", "5000000", "-r", "1000", "-c", "7"},
                      std::vector<std::string>{"-n", "3000001", "-r", "65535", "-c", "2"},
                      std::vector<std::string>{"-n", "10485761", "-r", "509", "-c", "255"}));

}  // namespace
