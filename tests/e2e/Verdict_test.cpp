// The chi-square verdict under the table: on the console, in the log, and
// a run without it unchanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "e2e/Expected.h"
#include "e2e/LogLines.h"
#include "support/Child.h"

namespace {

using Expected::Row;
using LogLines::Line;

struct VerdictCase {
  std::vector<std::string> args;
  std::string table;
  std::string verdict;
};

class Verdict : public Child::InTempDir, public ::testing::WithParamInterface<VerdictCase> {
 protected:
  // The log's lines after the configuration's cls line.
  std::string LogTail() const {
    std::vector<Line> lines = LogLines::Lines(Child::ReadFile(Path("dicer.log")));
    std::size_t k = 0;
    while (k < lines.size() && lines[k].text.rfind("  cls ", 0) != 0) ++k;
    lines.erase(lines.begin(),
                lines.begin() + static_cast<std::ptrdiff_t>(std::min(k + 1, lines.size())));
    return LogLines::Texts(lines);
  }
};

TEST_P(Verdict, FollowsTheTableAndGoesIntoTheLog) {
  const VerdictCase& c = GetParam();
  std::vector<std::string> args = c.args;
  args.push_back("-s");
  Child::Outcome r = Child::Program(args, dir);
  EXPECT_EQ(r.out, Expected::kSelfTests + c.table + c.verdict + "\r\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(LogTail(),
            "Config   M   chi 1\n"
            "Log      M Register  3 \"dicer\"\n"
            "dicer    M " +
                c.verdict +
                "\n"
                "Log      M DoneModule rc 0\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Verdict,
    ::testing::Values(
        VerdictCase{
            {}, Expected::kDefaultTable, "chi-square 13.853, 17 degrees of freedom, p = 0.677487"},
        VerdictCase{
            {"-n", "0", "-r", "4", "-c", "2"},
            Expected::kHeader + Row(0, 0, 2, "0.0", "0.000000") + Row(1, 0, 2, "0.0", "0.000000"),
            "chi-square: no probes, nothing to test"},
        // The verdict expects 16-bit words mod 10, of which the values 0 to
        // 5 come 6554 times and 6 to 9 6553: 10 / 65536 times 19662, 19662,
        // 19659 and 6553, where the table expects 3, 3, 3 and 1.
        VerdictCase{{"-n", "10", "-r", "10", "-c", "3"},
                    Expected::kHeader + Row(0, 5, 3, "3.0", "0.666667") +
                        Row(1, 4, 3, "3.0", "0.333333") + Row(2, 1, 3, "3.0", "-0.666667") +
                        Row(3, 0, 1, "1.0", "-1.000000"),
                    "chi-square 3.999, 3 degrees of freedom, p = 0.261551, for 16-bit words mod 10 "
                    "(approximate: a class expects fewer than 5 probes)"},
        // 2 * 32^2 / 500.
        VerdictCase{{"-n", "1000", "-r", "2", "-c", "2"},
                    Expected::kHeader + Row(0, 532, 1, "500.0", "0.064000") +
                        Row(1, 468, 1, "500.0", "-0.064000"),
                    "chi-square 4.096, 1 degree of freedom, p = 0.042985"},
        // One class holds every probe: nothing can deviate.
        VerdictCase{{"-n", "100", "-r", "1", "-c", "1"},
                    Expected::kHeader + Row(0, 100, 1, "100.0", "0.000000"),
                    "chi-square 0.000, 0 degrees of freedom, p = 1.000000"},
        // The note begins below 5 expected probes, not at 5.
        VerdictCase{{"-n", "5", "-r", "1", "-c", "1"},
                    Expected::kHeader + Row(0, 5, 1, "5.0", "0.000000"),
                    "chi-square 0.000, 0 degrees of freedom, p = 1.000000"},
        VerdictCase{{"-n", "4", "-r", "1", "-c", "1"},
                    Expected::kHeader + Row(0, 4, 1, "4.0", "0.000000"),
                    "chi-square 0.000, 0 degrees of freedom, p = 1.000000 (approximate: a class "
                    "expects fewer than 5 probes)"}));

// Every 16-bit word as often as any other is what a perfect generator
// gives: reduced by a range that does not divide 65536 its table shows
// the low values' excess, and its verdict is a perfect fit.
TEST_F(Verdict, APerfectlyUniformInputPassesAtAnyRange) {
  std::string words;
  for (int round = 0; round < 16; ++round) {
    for (unsigned w = 0; w < 65536; ++w) words += {static_cast<char>(w), static_cast<char>(w >> 8)};
  }
  std::ofstream(Path("uniform.bin"), std::ios::binary) << words;
  Child::Outcome r =
      Child::Program({"--input", "uniform.bin", "-r", "509", "-c", "255", "-s"}, dir);
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.out.ends_with(
      "chi-square 0.000, 508 degrees of freedom, p = 1.000000, for 16-bit words mod 509\r\n"))
      << r.out.substr(r.out.size() - 200);
  EXPECT_NE(r.out.find("\r\n  0     2064     1     2060.1   0.001907\r\n"), std::string::npos);
}

TEST_F(Verdict, RunWithoutItLogsNoChiLineAndNoVerdict) {
  Child::Outcome r = Child::Program({"-n", "10", "-r", "10", "-c", "3"}, dir);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(LogTail(),
            "Log      M Register  3 \"dicer\"\n"
            "Log      M DoneModule rc 0\n");
}

TEST_F(Verdict, VerboseDisplayShowsItsSettingAsATwelfthLine) {
  Child::Outcome r = Child::Program({"-s", "-v", "-n", "0"}, dir);
  EXPECT_NE(r.out.find("M Config   cls 17\r\nM Config   chi 1\r\nExceptionTest"), std::string::npos)
      << r.out;
}

// A p-value below 0.000001, which six decimals would show as 0, is shown
// with three digits and its power of ten, also where it is too small for
// a double: 584 and 416 of 1000 probes in two classes, and 2000 in one.
TEST_F(Verdict, ASmallPValueIsShownWithItsPowerOfTen) {
  auto words = [](int zeros, int ones) {
    std::string s;
    for (int k = 0; k < zeros + ones; ++k) s += {static_cast<char>(k >= zeros), '\0'};
    return s;
  };
  std::ofstream(Path("p7.bin"), std::ios::binary) << words(584, 416);
  std::ofstream(Path("p0.bin"), std::ios::binary) << words(2000, 0);
  for (const auto& [file, line] :
       {std::pair{"p7.bin", "chi-square 28.224, 1 degree of freedom, p = 1.08e-07"},
        std::pair{"p0.bin", "chi-square 2000.000, 1 degree of freedom, p = 9.05e-437"}}) {
    Child::Outcome r = Child::Program({"--input", file, "-r", "2", "-c", "2", "-s"}, dir);
    EXPECT_TRUE(r.out.ends_with(std::string("\r\n") + line + "\r\n")) << r.out;
    EXPECT_EQ(r.status, 0);
  }
}

// The verdict's numbers in full are the same bits on every system: this
// test runs on Linux and under Wine, against the same lines. The p-values
// agree with 80-digit decimal arithmetic to about 10^-15.
TEST_F(Verdict, InFullIsTheSameOnEverySystem) {
  struct Run {
    std::vector<std::string> args;
    std::string verdict;
  };
  const Run runs[] = {
      {{},
       R"("chiSquare": 13.852885862516212, "degreesOfFreedom": 17, "pValue": 0.6774868717666456, "pValueLog10": -0.1690991160617399)"},
      {{"-r", "509", "-c", "255"},
       R"("chiSquare": 546.1494187939074, "degreesOfFreedom": 508, "pValue": 0.11723351317420044, "pValueLog10": -0.9309482201772182)"},
      {{"-n", "1000", "-r", "10", "-c", "3"},
       R"("chiSquare": 4.822965198377841, "degreesOfFreedom": 3, "pValue": 0.18522907014198975, "pValueLog10": -0.7322908534450747)"},
  };
  for (const Run& run : runs) {
    std::vector<std::string> args = run.args;
    for (const char* a : {"-s", "--format", "json"}) args.emplace_back(a);
    Child::Outcome r = Child::Program(args, dir);
    EXPECT_NE(r.out.find("  \"verdict\": {" + run.verdict + ", "), std::string::npos) << r.out;
  }
}

}  // namespace
