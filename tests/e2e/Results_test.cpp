// The results for programs, read as programs read them: the JSON document
// by Python's json, the CSV by its csv module. They carry the numbers of
// the text that a run without --format prints.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "e2e/Expected.h"
#include "support/Child.h"

namespace {

// Runs the program with --format in a temporary directory, feeds its output to Python's own
// parsers and compares what they print with expected text. Saved turns a run into a file and
// returns its path, which Python takes as its script's argument, so the two calls nest. The
// parameterised tests rebuild the plain text table from the parsed numbers, while the others check
// single fields. Both helpers use non-fatal checks, so a failed run still goes on to the
// comparison.
class Results : public Child::InTempDir {
 protected:
  // The run's standard output with --format, written to a file.
  std::string Saved(std::vector<std::string> args, const std::string& format, int status = 0) {
    // The arguments are a copy, so the caller's list stays without --format and can serve for the
    // next format.
    args.insert(args.end(), {"--format", format});
    Child::Outcome r = Child::Program(args, dir);
    EXPECT_EQ(r.status, status) << r.err;
    EXPECT_EQ(r.err, Expected::kSelfTests) << "the self-tests' lines go to standard error";
    std::string name = Path("results." + format);
    // The temporary stream closes at the end of this statement, so the file is complete before
    // Python opens it. Binary mode keeps the line ends as the program wrote them.
    std::ofstream(name, std::ios::binary) << r.out;
    return name;
  }
  // What the script prints, reading the file.
  std::string Python(const std::string& script, const std::string& file) {
    Child::Outcome r = Child::Run(
        [&] {
          // With -c, Python sets sys.argv[0] to "-c", so the file is sys.argv[1]. The variadic
          // call needs its closing null typed as a pointer.
          execlp("python3", "python3", "-c", script.c_str(), file.c_str(),
                 static_cast<char*>(nullptr));
          // Reached only if python3 cannot be started; the status 127 then fails the check for 0
          // below.
          _exit(127);
        },
        dir);
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
  }
};

// The table, and the verdict, printed again from the parsed numbers as the
// text prints them.
constexpr char kFromJson[] = R"py(
import json, sys
d = json.load(open(sys.argv[1], newline=''))
assert d["selfTests"] == {"exceptionTest": 1, "randLibTest": {"equal": True, "draws": 33554432}}
print("class  count width   expected    error", end="\r\n")
for c in d["classes"]:
    print("%3d %8d %5d %10.1f %10.6f" % (c["class"], c["count"], c["width"], c["expected"], c["error"]), end="\r\n")
v = d.get("verdict")
if v:
    k = v["degreesOfFreedom"]
    line = "chi-square %.3f, %d degree%s of freedom, p = %.6f" % (v["chiSquare"], k, "" if k == 1 else "s", v["pValue"])
    if v["approximate"]:
        line += " (approximate: a class expects fewer than 5 probes)"
    print(line, end="\r\n")
)py";

// DictReader yields strings, hence the conversions before formatting. The verdict's columns exist
// only in some runs, so their presence in the first row decides whether its line is printed.
constexpr char kFromCsv[] = R"py(
import csv, sys
rows = list(csv.DictReader(open(sys.argv[1], newline='')))
print("class  count width   expected    error", end="\r\n")
for c in rows:
    print("%3d %8d %5d %10.1f %10.6f" % (int(c["class"]), int(c["count"]), int(c["width"]), float(c["expected"]), float(c["error"])), end="\r\n")
if "chi_square" in rows[0]:
    assert len({(c["chi_square"], c["p_value"]) for c in rows}) == 1, "the verdict on every row"
    c = rows[0]
    k = int(c["degrees_of_freedom"])
    line = "chi-square %.3f, %d degree%s of freedom, p = %.6f" % (float(c["chi_square"]), k, "" if k == 1 else "s", float(c["p_value"]))
    if c["approximate"] == "true":
        line += " (approximate: a class expects fewer than 5 probes)"
    print(line, end="\r\n")
)py";

class ResultsOfACheck : public Results,
                        public ::testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(ResultsOfACheck, CarryTheNumbersOfTheText) {
  Child::Outcome text = Child::Program(GetParam(), dir);
  ASSERT_EQ(text.status, 0);
  // The text run prints the self-tests' lines ahead of the table, but with --format they go to
  // standard error, so they are cut off before comparing.
  std::string table = text.out.substr(Expected::kSelfTests.size());
  EXPECT_EQ(Python(kFromJson, Saved(GetParam(), "json")), table);
  EXPECT_EQ(Python(kFromCsv, Saved(GetParam(), "csv")), table);
}

// The first run has no verdict and the second has one. In the third, 1000 probes over 255 classes
// average about 3.9 a class, below 5, which brings in the approximate note.
INSTANTIATE_TEST_SUITE_P(Runs, ResultsOfACheck,
                         ::testing::Values(std::vector<std::string>{},
                                           std::vector<std::string>{"-r", "509", "-c", "255", "-s"},
                                           std::vector<std::string>{"-n", "1000", "-r", "509", "-c",
                                                                    "255", "-s"}));

// A verification's outcome, and where the words came from.
TEST_F(Results, OfAVerificationNameTheFirstDifference) {
  std::string words = Child::Program({"--emit", "-n", "10"}, dir).out;
  // Words are two bytes, low byte first, so byte 6 is the low byte of the fourth word: 49645
  // becomes 49644. Words are counted from 1 in the results, hence word 4.
  words[6] ^= 1;
  std::ofstream(Path("w.bin"), std::ios::binary) << words;
  std::string out = Python(R"py(
import json, sys
d = json.load(open(sys.argv[1]))
print(d["configuration"]["mode"], d["configuration"]["file"], d["verify"])
)py",
                           Saved({"--verify", "w.bin"}, "json", 1));
  EXPECT_EQ(out,
            "verify w.bin {'outcome': 'not equal', 'words': 4, 'firstDifference': {'word': 4, "
            "'draw': 4, 'expected': 49645, 'read': 49644}}\n");
  // An explicit skip of 0 starts at the same draw, so the numbers match the JSON ones, here as
  // strings.
  out = Python("import csv, sys\nprint(list(csv.DictReader(open(sys.argv[1], newline=''))))",
               Saved({"--verify", "w.bin", "--skip", "0"}, "csv", 1));
  EXPECT_EQ(out,
            "[{'outcome': 'not equal', 'words': '4', 'word': '4', 'draw': '4', 'expected': "
            "'49645', 'read': '49644'}]\n");
}

// The input's name and its words, also on every row of the CSV.
TEST_F(Results, OfAnInputNameItsFileAndWords) {
  // The length 6 is given because the zero bytes would otherwise end the string early; it makes
  // three words. The comma and quotes in the name test the escaping of both formats.
  std::ofstream(Path("in, \"x\".bin"), std::ios::binary) << std::string("\1\0\2\0\3\0", 6);
  std::string out = Python(R"py(
import csv, json, sys
d = json.load(open(sys.argv[1]))
print(d["input"], d["configuration"]["probes"])
)py",
                           Saved({"--input", "in, \"x\".bin", "-r", "4", "-c", "2"}, "json"));
  EXPECT_EQ(out, "{'file': 'in, \"x\".bin', 'words': 3} None\n");
  out = Python(
      "import csv, sys\nprint({(r['file'], r['words']) for r in csv.DictReader(open(sys.argv[1], "
      "newline=''))})",
      Saved({"--input", "in, \"x\".bin", "-r", "4", "-c", "2"}, "csv"));
  // The set collapses equal rows, so a single pair shows that no row differs in file or word
  // count.
  EXPECT_EQ(out, "{('in, \"x\".bin', '3')}\n");
}

}  // namespace
