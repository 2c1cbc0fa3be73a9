// The results for programs, read as programs read them: the JSON document
// by Python's json, the CSV by its csv module. They carry the numbers of
// the text that a run without --format prints.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "config/Version.h"
#include "e2e/Expected.h"
#include "support/Child.h"

namespace {

class Results : public Child::InTempDir {
 protected:
  // The run's standard output with --format, written to a file.
  std::string Saved(std::vector<std::string> args, const std::string& format, int status = 0) {
    args.insert(args.end(), {"--format", format});
    Child::Outcome r = Child::Program(args, dir);
    EXPECT_EQ(r.status, status) << r.err;
    EXPECT_EQ(r.err, Expected::kSelfTests) << "the self-tests' lines go to standard error";
    std::string name = Path("results." + format);
    std::ofstream(name, std::ios::binary) << r.out;
    return name;
  }
  // What the script prints, reading the file.
  std::string Python(const std::string& script, const std::string& file) {
    Child::Outcome r = Child::Run(
        [&] {
          execlp("python3", "python3", "-c", script.c_str(), file.c_str(),
                 static_cast<char*>(nullptr));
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
import json, math, sys
d = json.load(open(sys.argv[1], newline=''))
assert d["selfTests"] == {"exceptionTest": 1, "randLibTest": {"equal": True, "draws": 33554432}}
print("class  count width   expected    error", end="\r\n")
for c in d["classes"]:
    print("%3d %8d %5d %10.1f %10.6f" % (c["class"], c["count"], c["width"], c["expected"], c["error"]), end="\r\n")
v = d.get("verdict")
if v:
    k = v["degreesOfFreedom"]
    line = "chi-square %.3f, %d degree%s of freedom, p = %.6f" % (v["chiSquare"], k, "" if k == 1 else "s", v["pValue"])
    assert abs(v["pValueLog10"] - math.log10(v["pValue"])) < 1e-9
    if v["wordsModulo"]:
        line += ", for 16-bit words mod %d" % v["wordsModulo"]
    if v["approximate"]:
        line += " (approximate: a class expects fewer than 5 probes)"
    print(line, end="\r\n")
)py";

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
    if c["words_modulo"]:
        line += ", for 16-bit words mod %s" % c["words_modulo"]
    if c["approximate"] == "true":
        line += " (approximate: a class expects fewer than 5 probes)"
    print(line, end="\r\n")
)py";

class ResultsOfACheck : public Results,
                        public ::testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(ResultsOfACheck, CarryTheNumbersOfTheText) {
  Child::Outcome text = Child::Program(GetParam(), dir);
  ASSERT_EQ(text.status, 0);
  std::string table = text.out.substr(Expected::kSelfTests.size());
  EXPECT_EQ(Python(kFromJson, Saved(GetParam(), "json")), table);
  EXPECT_EQ(Python(kFromCsv, Saved(GetParam(), "csv")), table);
}

INSTANTIATE_TEST_SUITE_P(Runs, ResultsOfACheck,
                         ::testing::Values(std::vector<std::string>{},
                                           std::vector<std::string>{"-r", "509", "-c", "255", "-s"},
                                           std::vector<std::string>{"-n", "1000", "-r", "509", "-c",
                                                                    "255", "-s"}));

// A verification's outcome, and where the words came from.
TEST_F(Results, OfAVerificationNameTheFirstDifference) {
  std::string words = Child::Program({"--emit", "-n", "10"}, dir).out;
  words[6] ^= 1;
  std::ofstream(Path("w.bin"), std::ios::binary) << words;
  std::string out = Python(R"py(
import json, sys
d = json.load(open(sys.argv[1]))
print(d["configuration"]["mode"], d["configuration"]["file"], d["verify"])
)py",
                           Saved({"--verify", "w.bin"}, "json", 1));
  EXPECT_EQ(out,
            "verify w.bin {'equal': False, 'words': 4, 'firstDifference': {'word': 4, "
            "'draw': 4, 'drawExact': '4', 'expected': 49645, 'read': 49644}}\n");
  out = Python("import csv, sys\nprint(list(csv.DictReader(open(sys.argv[1], newline=''))))",
               Saved({"--verify", "w.bin", "--skip", "0"}, "csv", 1));
  EXPECT_EQ(out,
            "[{'outcome': 'not equal', 'words': '4', 'word': '4', 'draw': '4', 'expected': "
            "'49645', 'read': '49644'}]\n");
}

struct ReadCase {
  std::vector<std::string> args;
  std::string format;
  int status;
  std::string script;  // reads the results as d (JSON) or rows (CSV) and prints
  std::string printed;
};

class ResultsRead : public Results, public ::testing::WithParamInterface<ReadCase> {};

// What a program reads of a run: the configuration whole in each mode,
// the numbers exact, counts past 2^53 as strings beside them, and names
// that no byte can make invalid.
TEST_P(ResultsRead, GiveWhatTheRunDid) {
  const ReadCase& c = GetParam();
  // The first ten words of a place, the fourth with its low bit changed.
  auto changed = [this](const std::string& skip) {
    std::string words = Child::Program({"--emit", "-n", "10", "--skip", skip}, dir).out;
    words[6] ^= 1;
    return words;
  };
  std::ofstream(Path("w.bin"), std::ios::binary) << Child::Program({"--emit", "-n", "10"}, dir).out;
  std::string words = changed("0");
  std::ofstream(Path("x.bin"), std::ios::binary) << words;
  std::ofstream(Path("x5.bin"), std::ios::binary) << changed("5");
  std::ofstream(Path("xmax.bin"), std::ios::binary) << changed("18446744073709551615");
  std::ofstream(Path("zeros.bin"), std::ios::binary) << std::string(200000, '\0');
  std::string one = std::string(2000, '\0');
  one[200] = 1;
  std::ofstream(Path("one.bin"), std::ios::binary) << one;
  std::string noise;
  for (std::uint64_t k = 1, z = 0; k <= 4000; ++k) {
    z = k * 0x9E3779B97F4A7C15;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EB;
    noise += {static_cast<char>(z >> 40), static_cast<char>(z >> 48)};
  }
  std::ofstream(Path("noise.bin"), std::ios::binary) << noise;
  std::ofstream(Path("a\\b\x1f\rc\xff.bin"), std::ios::binary) << words;
  std::string read = c.format == "json"
                         ? "import json, sys\nd = json.load(open(sys.argv[1], encoding='utf-8'))\n"
                         : "import csv, sys\nrows = list(csv.DictReader(open(sys.argv[1], "
                           "newline='', encoding='utf-8', errors='surrogateescape')))\n";
  EXPECT_EQ(Python(read + c.script, Saved(c.args, c.format, c.status)), c.printed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ResultsRead,
    ::testing::Values(
        ReadCase{{"-d", "-n", "5", "-s"},
                 "json",
                 0,
                 "print(d['program'], d['configuration'])",
                 "{'name': 'dicer', 'version': " + std::to_string(Version::kNumber) +
                     ", 'date': '" + Version::kDate +
                     "'} {'mode': 'check', 'probes': 5, 'range': 65536, 'classes': 17, "
                     "'verdictAsked': True, 'seed': 12345, 'skip': 0, 'skipExact': '0', "
                     "'firstDraw': 33554433, 'firstDrawExact': '33554433', 'debug': True}\n"},
        ReadCase{{"--seed", "7", "--skip", "18446744073709551615", "-n", "1"},
                 "json",
                 0,
                 "print(d['configuration'])",
                 "{'mode': 'check', 'probes': 1, 'range': 65536, 'classes': 17, 'verdictAsked': "
                 "False, 'seed': 7, 'skip': 18446744073709551615, 'skipExact': "
                 "'18446744073709551615', 'firstDraw': 18446744073709551616, 'firstDrawExact': "
                 "'18446744073709551616', 'debug': False}\n"},
        ReadCase{{"--input", "w.bin", "-r", "4", "-c", "2", "-s"},
                 "json",
                 0,
                 "print(d['configuration'])",
                 "{'mode': 'input', 'probes': 10, 'range': 4, 'classes': 2, 'verdictAsked': True, "
                 "'words': 'u16le', 'file': 'w.bin', 'debug': False}\n"},
        ReadCase{{"--verify", "xmax.bin", "--skip", "18446744073709551615"},
                 "json",
                 1,
                 "f = d['verify']['firstDifference']\n"
                 "print(d['configuration']['firstDrawExact'], d['verify']['equal'], "
                 "d['verify']['words'], f['word'], f['draw'], f['drawExact'], "
                 "f['expected'] ^ f['read'])",
                 "18446744073709551616 False 4 4 18446744073709551619 18446744073709551619 1\n"},
        ReadCase{{"--verify", "x5.bin", "--skip", "5"},
                 "csv",
                 1,
                 "print([(r['outcome'], r['words'], r['word'], r['draw']) for r in rows])",
                 "[('not equal', '4', '4', '9')]\n"},
        // Bytes that are no UTF-8 are U+FFFD in JSON, escapes stay escapes;
        // CSV quotes the line end and keeps the bytes as they are.
        ReadCase{{"--verify", "a\\b\x1f\rc\xff.bin"},
                 "json",
                 1,
                 "print(ascii(d['configuration']['file']))",
                 "'a\\\\b\\x1f\\rc\\ufffd.bin'\n"},
        ReadCase{{"--input", "a\\b\x1f\rc\xff.bin"},
                 "csv",
                 0,
                 "print(ascii({r['file'] for r in rows}))",
                 "{'a\\\\b\\x1f\\rc\\udcff.bin'}\n"},
        // An identification's rows are whole where no rule is found, and a
        // rule's words are no draws of the generator.
        ReadCase{{"--identify", "noise.bin"},
                 "csv",
                 0,
                 "print({len(r) for r in rows}, {r['rule'] + r['from'] for r in rows}, len(rows))",
                 "{12} {''} 16\n"},
        ReadCase{{"--verify", "one.bin", "--rule", "add,24,55,16"},
                 "csv",
                 1,
                 "print([(r['outcome'], r['words'], r['word'], r['draw']) for r in rows])",
                 "[('not equal', '101', '101', '')]\n"},
        // No probes: no verdict in JSON, and its columns empty in CSV.
        ReadCase{{"-n", "0", "-s"}, "json", 0, "print(d['verdict'])", "None\n"},
        ReadCase{{"-n", "0", "-s", "-r", "4", "-c", "2"},
                 "csv",
                 0,
                 "print([list(r.values()) for r in rows])",
                 "[['0', '0', '2', '0', '0', '', '', '', '', '', ''], ['1', '0', '2', '0', '0', "
                 "'', '', '', '', '', '']]\n"},
        // The statistic again from the exact numbers of the table, and a
        // p-value too small for a double told by its logarithm.
        ReadCase{
            {"-r", "512", "-c", "255", "-s"},
            "json",
            0,
            "x = sum((c['count'] - c['expected']) ** 2 / c['expected'] for c in d['classes'])\n"
            "print(abs(x - d['verdict']['chiSquare']) < 1e-9 * x)",
            "True\n"},
        ReadCase{{"--input", "zeros.bin", "-s"},
                 "json",
                 0,
                 "v = d['verdict']\nprint(v['pValue'], v['pValueLog10'] < -1000)",
                 "0 True\n"}));

// An identification as programs read it: the rule in the form --rule
// takes, and each bit's order and polynomial, in JSON and in CSV.
TEST_F(Results, OfAnIdentificationNameTheRuleAndEachBit) {
  std::ofstream(Path("own.bin"), std::ios::binary)
      << Child::Program({"--emit", "-n", "2000", "--skip", "7"}, dir).out;
  std::string out = Python(R"py(
import json, sys
d = json.load(open(sys.argv[1]))["identify"]
print(d["words"], d["bits"], d["rule"]["rule"], d["rule"]["from"], d["modular"])
print(d["view"][0]["order"], d["view"][0]["linear"], d["view"][0]["polynomial"], len(d["view"]))
)py",
                           Saved({"--identify", "own.bin"}, "json"));
  EXPECT_EQ(out, "2000 16 add,24,55,16 56 None\n55 True 1 + x^24 + x^55 16\n");
  out = Python(R"py(
import csv, sys
rows = list(csv.DictReader(open(sys.argv[1], newline='')))
print(len(rows), {r["rule"] for r in rows}, rows[0]["order"], rows[0]["linear"], rows[0]["polynomial"])
)py",
               Saved({"--identify", "own.bin"}, "csv"));
  EXPECT_EQ(out, "16 {'add,24,55,16'} 55 true 1 + x^24 + x^55\n");
}

// The input's name and its words, also on every row of the CSV.
TEST_F(Results, OfAnInputNameItsFileAndWords) {
  std::ofstream(Path("in, \"x\".bin"), std::ios::binary) << std::string("\1\0\2\0\3\0", 6);
  std::string out = Python(R"py(
import csv, json, sys
d = json.load(open(sys.argv[1]))
print(d["input"], d["configuration"]["probes"])
)py",
                           Saved({"--input", "in, \"x\".bin", "-r", "4", "-c", "2"}, "json"));
  EXPECT_EQ(out, "{'file': 'in, \"x\".bin', 'words': 3} 3\n");
  out = Python(
      "import csv, sys\nprint({(r['file'], r['words']) for r in csv.DictReader(open(sys.argv[1], "
      "newline=''))})",
      Saved({"--input", "in, \"x\".bin", "-r", "4", "-c", "2"}, "csv"));
  EXPECT_EQ(out, "{('in, \"x\".bin', '3')}\n");
}

// A name that a spreadsheet would run as a formula is quoted in CSV, and
// read back whole; one that begins otherwise stays as it is.
TEST_F(Results, ANameThatBeginsAsAFormulaIsQuotedInCsv) {
  const std::string words = Child::Program({"--emit", "-n", "10"}, dir).out;
  for (const std::string name :
       {"=1+2.bin", "+1.bin", "-1.bin", "@SUM.bin", "\tx.bin", "\rx.bin"}) {
    std::ofstream(Path(name), std::ios::binary) << words;
    Child::Outcome r = Child::Program({"--input", name, "-n", "10", "--format", "csv"}, dir);
    EXPECT_NE(r.out.find(",\"" + name + "\",10\r\n"), std::string::npos) << r.out;
  }
  std::ofstream(Path("1=2.bin"), std::ios::binary) << words;
  Child::Outcome r = Child::Program({"--input", "1=2.bin", "-n", "10", "--format", "csv"}, dir);
  EXPECT_NE(r.out.find(",1=2.bin,10\r\n"), std::string::npos) << r.out;
}

// The identification's text names its file as every refusal does: a line
// end in the name cannot forge a line. 1000 words are enough, and the
// lines go into the log too.
TEST_F(Results, TheIdentificationsTextShowsANameHarmlessly) {
  std::ofstream(Path("a\r\nb.bin"), std::ios::binary)
      << Child::Program({"--emit", "-n", "1000"}, dir).out;
  Child::Outcome r = Child::Program({"--identify", "a\r\nb.bin"}, dir);
  EXPECT_TRUE(
      r.out.starts_with(Expected::kSelfTests + "identify: 1000 words of 16 bits from a??b.bin\r\n"))
      << r.out;
  EXPECT_EQ(r.status, 0);
  const std::string log = Child::ReadFile(Path("dicer.log"));
  EXPECT_NE(log.find(" dicer    M identify: 1000 words of 16 bits from a??b.bin\r\n"),
            std::string::npos);
  EXPECT_NE(log.find(" dicer    M rule: add,24,55,16 (dicer's own generator), held by every word"),
            std::string::npos);
}

}  // namespace
