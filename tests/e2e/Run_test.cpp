// Whole runs of the test bed: self-tests, the class table, the check's
// parameter validation.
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

using Expected::Row;

class Run : public Child::InTempDir {};

TEST_F(Run, DefaultRunPrintsTheSelfTestsAndTheTable) {
  Child::Outcome r = Child::Program({}, dir);
  EXPECT_EQ(r.out, Expected::kSelfTests + Expected::kDefaultTable);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
}

TEST_F(Run, VerboseRunShowsTheConfigurationFirst) {
  Child::Outcome r =
      Child::Program({"-v", "-d", "-n", "5", "-n", "1000", "-r", "65535", "-c", "2"}, dir);
  std::string display =
      "M Config dicer v4 (2026-05-22): Random Number Generator Test Bed.\r\n"
      "M Config data\r\n"
      "M Config   prg 'dicer'\r\n"
      "M Config   ver 4\r\n"
      "M Config   ext '2026-05-22'\r\n"
      "M Config   dir '" +
      dir +
      "'\r\n"
      "M Config   dbg 1\r\n"
      "M Config   vrb 1\r\n"
      "M Config   cnt 1000\r\n"
      "M Config   rng 65535\r\n"
      "M Config   cls 2\r\n";
  EXPECT_EQ(r.out, display + Expected::kSelfTests + Expected::kHeader +
                       Row(0, 501, 32767, "500.0", "0.002015") +
                       Row(1, 499, 32767, "500.0", "-0.001985") + Row(2, 0, 1, "0.0", "-1.000000"));
  EXPECT_EQ(r.status, 0);
}

struct TableCase {
  std::vector<std::string> args;
  std::string table;
};

class RunTables : public Run, public ::testing::WithParamInterface<TableCase> {};

TEST_P(RunTables, PrintTheClassesOfTheirParameters) {
  Child::Outcome r = Child::Program(GetParam().args, dir);
  EXPECT_EQ(r.out, Expected::kSelfTests + Expected::kHeader + GetParam().table);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunTables,
    ::testing::Values(
        TableCase{{"-n", "10", "-r", "10", "-c", "3"},
                  Row(0, 5, 3, "3.0", "0.666667") + Row(1, 4, 3, "3.0", "0.333333") +
                      Row(2, 1, 3, "3.0", "-0.666667") + Row(3, 0, 1, "1.0", "-1.000000")},
        TableCase{{"-n", "1", "-r", "3", "-c", "3"},
                  Row(0, 1, 1, "0.3", "2.000000") + Row(1, 0, 1, "0.3", "-1.000000") +
                      Row(2, 0, 1, "0.3", "-1.000000")},
        TableCase{{"-n", "100", "-r", "1", "-c", "1"}, Row(0, 100, 1, "100.0", "0.000000")},
        TableCase{{"-n", "1000", "-r", "65536", "-c", "1"},
                  Row(0, 1000, 65536, "1000.0", "0.000000")},
        // No probes: nothing observed, nothing expected, no error.
        TableCase{{"-n", "0", "-r", "4", "-c", "2"},
                  Row(0, 0, 2, "0.0", "0.000000") + Row(1, 0, 2, "0.0", "0.000000")}));

struct ParsedRow {
  unsigned count, width;
  std::string expected;
};

// The rows of a table in fixed columns, as long as all fields fit them.
std::vector<ParsedRow> Rows(const std::string& out) {
  std::vector<ParsedRow> rows;
  std::size_t at = Expected::kSelfTests.size() + Expected::kHeader.size();
  for (; at + 42 <= out.size(); at += 42) {
    rows.push_back({static_cast<unsigned>(std::stoul(out.substr(at + 4, 8))),
                    static_cast<unsigned>(std::stoul(out.substr(at + 13, 5))),
                    out.substr(at + 19, 10)});
  }
  return rows;
}

TEST_F(Run, ClassesBeyond255AreAllCountedAndPrinted) {
  Child::Outcome r = Child::Program({"-n", "509", "-r", "509", "-c", "255"}, dir);
  EXPECT_EQ(r.status, 0);
  std::vector<ParsedRow> rows = Rows(r.out);
  ASSERT_EQ(rows.size(), 509u);
  unsigned total = 0;
  for (const ParsedRow& row : rows) {
    EXPECT_EQ(row.width, 1u);
    EXPECT_EQ(row.expected, "       1.0");
    total += row.count;
  }
  EXPECT_EQ(total, 509u);
  r = Child::Program({"-n", "65536", "-r", "65536", "-c", "255"}, dir);
  rows = Rows(r.out);
  ASSERT_EQ(rows.size(), 256u);
  EXPECT_EQ(rows[254].width, 257u);
  EXPECT_EQ(rows[255].width, 1u);
  EXPECT_EQ(r.status, 0);
}

struct InvalidCase {
  std::vector<std::string> args;
  const char* message;
};

class RunInvalid : public Run, public ::testing::WithParamInterface<InvalidCase> {};

TEST_P(RunInvalid, StopsAfterTheSelfTestsWithoutATable) {
  Child::Outcome r = Child::Program(GetParam().args, dir);
  EXPECT_EQ(r.out, Expected::kSelfTests);
  EXPECT_EQ(r.err, std::string(GetParam().message) + "\r\n");
  EXPECT_EQ(r.status, 255);
}

INSTANTIATE_TEST_SUITE_P(Cases, RunInvalid,
                         ::testing::Values(InvalidCase{{"-r", "0"}, "Invalid value range"},
                                           InvalidCase{{"-r", "65537", "-c", "0"},
                                                       "Invalid value range"},
                                           InvalidCase{{"-c", "0"}, "Invalid class count"},
                                           InvalidCase{{"-c", "256"}, "Invalid class count"},
                                           InvalidCase{{"-r", "5", "-c", "6"},
                                                       "Class count too large for value range"}));

TEST_F(Run, ClosedOutputDoesNotEndTheRun) {
  Child::Running run = Child::Start({"-n", "1000"}, dir);
  close(run.out);
  run.out = -1;
  Child::Outcome r = Child::Finish(run);
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(Child::ReadFile(dir + "/dicer.log").ends_with("M DoneModule rc 0\r\n"));
}

TEST_F(Run, RangeEqualToTheClassCountIsAccepted) {
  Child::Outcome r = Child::Program({"-n", "0", "-r", "5", "-c", "5"}, dir);
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.out.ends_with(Row(4, 0, 1, "0.0", "0.000000")));
}

TEST_F(Run, DirectoryDeeperThanThePathLimitIsShownCut) {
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
  std::system(("rm -rf '" + dir + "/" + name + "'").c_str());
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
TEST_F(Run, CompletesInASmallAddressSpace) {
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

class RunOnOneCore : public Run, public ::testing::WithParamInterface<std::vector<std::string>> {};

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

INSTANTIATE_TEST_SUITE_P(Cases, RunOnOneCore,
                         ::testing::Values(std::vector<std::string>{},
                                           std::vector<std::string>{"-n", "5000000", "-r", "1000",
                                                                    "-c", "7"},
                                           std::vector<std::string>{"-n", "3000001", "-r", "65535",
                                                                    "-c", "2"},
                                           std::vector<std::string>{"-n", "10485761", "-r", "509",
                                                                    "-c", "255"}));

}  // namespace
