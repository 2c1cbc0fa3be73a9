// Whole runs under the limits a POSIX system can set: a directory deeper than the path limit, a
// small address space, one core.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "config/Version.h"
#include "e2e/Expected.h"
#include "support/Child.h"

namespace {

class RunLimits : public Child::InTempDir {};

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

// However little memory there is, a run never dies of a fault: it
// completes, or it reports what failed and ends with 255; below about 6 MB
// the system's loader refuses to start it (127).
TEST_F(RunLimits, NoAddressSpaceEndsARunWithAFault) {
  for (rlim_t kb = 4096; kb <= 8192; kb += 16) {
    Child::Outcome r = Child::Run(
        [kb] {
          rlimit limit{kb << 10, kb << 10};
          setrlimit(RLIMIT_AS, &limit);
          Child::Exec({"-n", "3000000", "-r", "1000", "-c", "7", "-s"});
        },
        dir);
    EXPECT_TRUE(r.status == 0 || r.status == 255 || r.status == 127)
        << kb << " KB: status " << r.status << ", " << r.out << r.err;
    if (r.status == 0) {
      EXPECT_NE(r.out.find("degrees of freedom"), std::string::npos);
    }
    std::filesystem::remove(Path("dicer.log"));
  }
}
#endif

struct FullDisk {
  std::vector<std::string> args;
  bool logs;
};

class LostOutput : public RunLimits, public ::testing::WithParamInterface<FullDisk> {};

// Output that standard output cannot take is no success: reported once on
// standard error, status 9, recorded by the log's closing line.
TEST_P(LostOutput, IsReportedAndEndsWith9) {
  Child::Outcome r = Child::Run(
      [] {
        int full = open("/dev/full", O_WRONLY);
        dup2(full, STDOUT_FILENO);
        Child::Exec(GetParam().args);
      },
      dir);
  EXPECT_EQ(
      r.err,
      "\r\n#RTS: unhandled exception #28: write standard output: No space left on device\r\n");
  EXPECT_EQ(r.status, 9);
  std::string log = Child::ReadFile(Path("dicer.log"));
  if (GetParam().logs) {
    EXPECT_TRUE(log.ends_with(" Log      M DoneModule rc 9\r\n")) << log;
  } else {
    EXPECT_EQ(log, "");
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, LostOutput,
                         ::testing::Values(FullDisk{{"-n", "1"}, true}, FullDisk{{"-h"}, true},
                                           FullDisk{{"--help"}, false},
                                           FullDisk{{"--version"}, false}));

// A failure on standard error alone leaves the status as it was: there is
// nowhere left to tell of it.
TEST_F(RunLimits, FullStandardErrorKeepsTheStatus) {
  const std::pair<std::vector<std::string>, int> cases[] = {{{"-n", "1"}, 0}, {{"-x"}, 255}};
  for (const auto& c : cases) {
    Child::Outcome r = Child::Run(
        [&c] {
          int full = open("/dev/full", O_WRONLY);
          dup2(full, STDERR_FILENO);
          Child::Exec(c.first);
        },
        dir);
    EXPECT_EQ(r.status, c.second) << c.first[0];
  }
}

// A pipe that nobody reads, filled to the last byte.
struct FullPipe {
  FullPipe() {
    EXPECT_EQ(pipe(ends), 0);
    int flags = fcntl(ends[1], F_GETFL);
    fcntl(ends[1], F_SETFL, flags | O_NONBLOCK);
    char page[4096] = {};
    while (write(ends[1], page, sizeof page) > 0) {
    }
    while (write(ends[1], page, 1) > 0) {
    }
    fcntl(ends[1], F_SETFL, flags);
  }
  ~FullPipe() {
    close(ends[0]);
    close(ends[1]);
  }
  int ends[2];
};

struct Stuck {
  int signal;
  int times;
  std::vector<std::string> args;
  std::string lastLogged;  // the line before the run's first on standard output
};

class StuckOutput : public RunLimits, public ::testing::WithParamInterface<Stuck> {};

// Standard output that takes nothing holds up the thread that writes to
// it, never the stop: the exit sequence drops what the console does not
// take, and no lock it needs is held across a console write. It waits for
// the console a fifth of a second, and so ends well within two. A second
// interrupt that comes while the first's exit sequence runs ends the
// process at once with 9, the log whole; the two may also arrive as one,
// as POSIX signals of one kind do not queue, and end the run with 255.
TEST_P(StuckOutput, HoldsUpNoStop) {
  const Stuck& c = GetParam();
  FullPipe full;
  Child::Running run = Child::Fork(
      [&] {
        dup2(full.ends[1], STDOUT_FILENO);
        Child::Exec(c.args);
      },
      dir);
  ASSERT_TRUE(Child::WaitForFile(Path("dicer.log"), c.lastLogged, 60000))
      << Child::ReadFile(Path("dicer.log"));
  auto sent = std::chrono::steady_clock::now();
  for (int k = 0; k < c.times; ++k) kill(run.pid, c.signal);
  Child::Outcome r = Child::Finish(run, 10000);
  EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(2));
  const std::string log = Child::ReadFile(Path("dicer.log"));
  if (c.times == 2 && r.status == 9) {
    EXPECT_TRUE(log.ends_with("\r\n")) << "the log whole";
  } else {
    EXPECT_EQ(r.status, 255);
    EXPECT_TRUE(log.ends_with(" Log      M DoneModule rc 255\r\n"));
  }
}

const std::vector<std::string> kLong{"-n", "4294967295"};
const std::vector<std::string> kVerbose{"-v", "-n", "4294967295"};

INSTANTIATE_TEST_SUITE_P(
    Signals, StuckOutput,
    ::testing::Values(Stuck{SIGTERM, 1, kLong, "Register  3 \"dicer\""},
                      Stuck{SIGINT, 2, kLong, "Register  3 \"dicer\""},
                      Stuck{SIGHUP, 1, kLong, "Register  3 \"dicer\""},
                      Stuck{SIGQUIT, 1, kLong, "Register  3 \"dicer\""},
                      Stuck{SIGTERM, 1, kVerbose, "Config   M " + std::string(Version::kLine)},
                      Stuck{SIGINT, 2, kVerbose, "Config   M " + std::string(Version::kLine)},
                      Stuck{SIGHUP, 1, kVerbose, "Config   M " + std::string(Version::kLine)},
                      Stuck{SIGQUIT, 1, kVerbose, "Config   M " + std::string(Version::kLine)}));

class RunOnOneCore : public RunLimits,
                     public ::testing::WithParamInterface<std::vector<std::string>> {};

// The work is split over the cores the process may use; restricted to one
// through its affinity, the same run gives the same bytes.
TEST_P(RunOnOneCore, GivesTheBytesOfARunOnAllCores) {
  Child::Outcome all = Child::Program(GetParam(), dir);
  Child::Running run = Child::StartOnOneProcessor(GetParam(), dir);
  Child::Outcome one = Child::Finish(run);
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
