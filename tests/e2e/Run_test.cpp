// Whole runs of the test bed: self-tests, the class table, the check's
// parameter validation.
#include <gtest/gtest.h>

#include "config/Version.h"
#include "e2e/Expected.h"
#include "support/Child.h"

namespace {

using Expected::Row;

// Starts the program as a child process in a temporary directory and compares its output, error
// stream and exit status with expected text. A normal run prints the self-tests, then a header and
// one row per class; a refused parameter stops it after the self-tests, with a message on standard
// error and status 255. Most cases compare the whole output byte for byte, so a change of one
// column or line end fails them. Larger tables are instead cut into rows at fixed offsets, and
// counts and widths are compared as numbers.
class Run : public Child::InTempDir {};

TEST_F(Run, DefaultRunPrintsTheSelfTestsAndTheTable) {
  Child::Outcome r = Child::Program({}, dir);
  EXPECT_EQ(r.out, Expected::kSelfTests + Expected::kDefaultTable);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
}

TEST_F(Run, VerboseRunShowsTheConfigurationFirst) {
  // The second -n replaces the first, so the display and the table both show 1000 probes.
  Child::Outcome r =
      Child::Program({"-v", "-d", "-n", "5", "-n", "1000", "-r", "65535", "-c", "2"}, dir);
  std::string display = "M Config " + std::string(Version::kLine) +
                        ": Random Number Generator Test Bed.\r\n"
                        "M Config data\r\n"
                        "M Config   prg 'dicer'\r\n"
                        "M Config   ver " +
                        std::to_string(Version::kNumber) +
                        "\r\n"
                        "M Config   ext '" +
                        std::string(Version::kDate) +
                        "'\r\n"
                        "M Config   dir '" +
                        dir +
                        "'\r\n"
                        "M Config   dbg 1\r\n"
                        "M Config   vrb 1\r\n"
                        "M Config   cnt 1000\r\n"
                        "M Config   rng 65535\r\n"
                        "M Config   cls 2\r\n";
  // Two classes of 65535 / 2 = 32767 values leave one value over, which gets row 2. The errors
  // come from the unrounded expectation: 1000 * 32767 / 65535 = 499.992, and 501 / 499.992 - 1 =
  // 0.002015, though the table shows 500.0.
  EXPECT_EQ(r.out, display + Expected::kSelfTests + Expected::kHeader +
                       Row(0, 501, 32767, "500.0", "0.002015") +
                       Row(1, 499, 32767, "500.0", "-0.001985") + Row(2, 0, 1, "0.0", "-1.000000"));
  EXPECT_EQ(r.status, 0);
}

// A reader that has gone is no failure: the table and the stream end as
// if read, with status 0 (on Windows, whichever of its errors the pipe
// gives).
TEST_F(Run, ClosedOutputDoesNotEndTheRunNorFailIt) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-r", "1000", "-c", "255"}, std::vector<std::string>{"--emit"}}) {
    Child::Running run = Child::StartWithOutputClosed(args, dir);
    Child::Outcome r = Child::Finish(run, 60000);
    EXPECT_EQ(r.status, 0) << args[0] << ": " << r.err;
    std::string log = Child::ReadFile(dir + "/dicer.log");
    EXPECT_TRUE(log.ends_with("M DoneModule rc 0\r\n")) << log.substr(log.size() - 200);
  }
  // The --emit run is the last of the loop, so its line is looked for only here.
  EXPECT_NE(Child::ReadFile(dir + "/dicer.log")
                .find(" emit: 0 words written, then the reader stopped reading\r\n"),
            std::string::npos);
}

// Without -n the check's count is the default one, shown as a number.
TEST_F(Run, VerboseRunWithoutACountShowsTheDefaultCount) {
  // The configuration is displayed before the range of 0 is refused, so the default count can be
  // seen without running that many probes.
  Child::Outcome r = Child::Program({"-v", "-r", "0"}, dir);
  EXPECT_NE(r.out.find("M Config   cnt 33554432\r\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.status, 255);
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

// The width is range / classes rounded down, and a remainder gets a row of its own: 10 / 3 gives
// three classes of 3 and a fourth of 1. With one probe over 3 values a class expects 0.333, so a
// hit shows 1 / 0.333 - 1 = 2.000000 and a miss -1.000000.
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
  // Each row takes 42 characters including its \r\n. The count is at offset 4, the width at 13 and
  // the expectation at 19, which keeps its padding. An incomplete last row is ignored, and output
  // without a table gives no rows.
  std::vector<ParsedRow> rows;
  std::size_t at = Expected::kSelfTests.size() + Expected::kHeader.size();
  for (; at + 42 <= out.size(); at += 42) {
    rows.push_back({static_cast<unsigned>(std::stoul(out.substr(at + 4, 8))),
                    static_cast<unsigned>(std::stoul(out.substr(at + 13, 5))),
                    out.substr(at + 19, 10)});
  }
  return rows;
}

// The leftover values can far outnumber the classes asked for: 509 / 255 gives a width of 1, hence
// 509 rows. The total shows that every probe was counted in some row.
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
  // Here 65536 / 255 gives 257, and 255 * 257 = 65535 leaves one value for row 255.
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

// With both -r and -c out of range, the range is the one reported, so the order of the checks
// matters. The limits tested lie just outside the accepted 65536 values and 255 classes.
INSTANTIATE_TEST_SUITE_P(Cases, RunInvalid,
                         ::testing::Values(InvalidCase{{"-r", "0"}, "Invalid value range"},
                                           InvalidCase{{"-r", "65537", "-c", "0"},
                                                       "Invalid value range"},
                                           InvalidCase{{"-c", "0"}, "Invalid class count"},
                                           InvalidCase{{"-c", "256"}, "Invalid class count"},
                                           InvalidCase{{"-r", "5", "-c", "6"},
                                                       "Class count too large for value range"}));

// At 5 / 5 each class is one value wide with no remainder, so row 4 must end the output.
TEST_F(Run, RangeEqualToTheClassCountIsAccepted) {
  Child::Outcome r = Child::Program({"-n", "0", "-r", "5", "-c", "5"}, dir);
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.out.ends_with(Row(4, 0, 1, "0.0", "0.000000")));
}

}  // namespace
