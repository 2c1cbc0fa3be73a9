// The command line: help, options and their values, errors.
#include <gtest/gtest.h>

#include <filesystem>

#include "config/Version.h"
#include "e2e/Expected.h"
#include "support/Child.h"

namespace {

struct Case {
  std::vector<std::string> args;
  std::string out;
  std::string err;
  int status;
};

class CommandLine : public Child::InTempDir, public ::testing::WithParamInterface<Case> {};

TEST_P(CommandLine, GivesExactlyItsOutputAndStatus) {
  const Case& c = GetParam();
  Child::Outcome r = Child::Program(c.args, dir);
  EXPECT_EQ(r.out, c.out);
  EXPECT_EQ(r.err, c.err);
  EXPECT_EQ(r.status, c.status);
}

Case Help(std::vector<std::string> args) { return Case{std::move(args), Expected::kHelp, "", 0}; }

Case Fails(std::vector<std::string> args, const std::string& first) {
  return Case{std::move(args), "", Expected::Error(first), 255};
}

INSTANTIATE_TEST_SUITE_P(
    Help, CommandLine,
    ::testing::Values(Help({"-h"}), Help({"/h"}), Help({"-?"}), Help({"/?"}), Help({"-h", "foo"}),
                      Help({"-h", "-x"}), Help({"-v", "-n", "7", "-h"}),
                      Case{{"--version"}, std::string(Version::kLine) + "\r\n", "", 0},
                      Case{{"--version", "-x"}, std::string(Version::kLine) + "\r\n", "", 0}));

// The whole help, in the form of GNU tools: a usage line, every option
// the program knows with its value, and no more than a screen.
TEST(LongHelp, NamesEveryOptionOnAScreen) {
  Child::Outcome r = Child::Program({"--help"}, ".");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.out.starts_with("Usage: dicer [OPTION]...\r\n")) << r.out;
  std::size_t lines = 0;
  for (std::size_t at = 0, end; (end = r.out.find("\r\n", at)) != std::string::npos; at = end + 2) {
    ++lines;
    EXPECT_LE(end - at, 80u) << r.out.substr(at, end - at);
  }
  EXPECT_TRUE(r.out.ends_with("\r\n"));
  EXPECT_LE(lines, 40u);
  for (const char* option :
       {"  -n N ", "  -r N ", "  -c N ", "  -s ", "  -v ", "  -d ", "  --emit ", "  --verify FILE ",
        "  --input FILE ", "  --identify FILE ", "  --rule OP,S,R,BITS[,KIND] ", "  --seed S ",
        "  --skip N ", "  --words F ", "  --format F ", "  --log DIR ", "  -h, -? ", "  --help ",
        "  --version "}) {
    EXPECT_NE(r.out.find(option), std::string::npos) << option;
  }
}

// --help and --version open no log: they answer where none can be kept,
// and leave none behind. -h is a run of the program and keeps its log.
class LongOption : public CommandLine {};

// The whole help, which the case's empty output stands for.
Case LongHelp(std::vector<std::string> args) { return Case{std::move(args), "", "", 0}; }

TEST_P(LongOption, AnswersWhereNoLogCanBeKept) {
  const Case& c = GetParam();
  Child::Outcome empty = Child::Program(c.args, dir);
  if (c.out.empty()) {
    EXPECT_TRUE(empty.out.starts_with("Usage: dicer [OPTION]...\r\n")) << empty.out;
  } else {
    EXPECT_EQ(empty.out, c.out);
  }
  EXPECT_EQ(empty.status, 0);
  EXPECT_FALSE(std::filesystem::exists(Path("dicer.log")));
  std::filesystem::create_directory(Path("dicer.log"));
  Child::Outcome blocked = Child::Program(c.args, dir);
  EXPECT_EQ(blocked.out, empty.out);
  EXPECT_EQ(blocked.err, "");
  EXPECT_EQ(blocked.status, 0);
  Child::Outcome shortHelp = Child::Program({"-h"}, dir);
  EXPECT_EQ(shortHelp.status, 255);
  EXPECT_TRUE(shortHelp.out.starts_with("\r\n#RTS: unhandled exception #")) << shortHelp.out;
}

INSTANTIATE_TEST_SUITE_P(
    Answered, LongOption,
    ::testing::Values(LongHelp({"--help"}), LongHelp({"-s", "--help", "foo"}),
                      LongHelp({"-n", "7", "--help", "-x"}),
                      Case{{"--version"}, std::string(Version::kLine) + "\r\n", "", 0},
                      Case{
                          {"-d", "--version", "-x"}, std::string(Version::kLine) + "\r\n", "", 0}));

INSTANTIATE_TEST_SUITE_P(
    Errors, CommandLine,
    ::testing::Values(
        Fails({"-x"}, "Error: Invalid option: 'x'"),
        Fails({"-x", "-h"}, "Error: Invalid option: 'x'"),
        Fails({"-H"}, "Error: Invalid option: 'H'"), Fails({"-V"}, "Error: Invalid option: 'V'"),
        Fails({"-dv"}, "Error: Invalid option: 'dv'"),
        Fails({"-n5"}, "Error: Invalid option: 'n5'"),
        Fails({"--n"}, "Error: Invalid option: '-n'"),
        Fails({"--x"}, "Error: Invalid option: '-x'"), Fails({"--"}, "Error: Invalid option: '-'"),
        Fails({"/-help"}, "Error: Invalid option: '-help'"),
        Fails({"---help"}, "Error: Invalid option: '--help'"),
        Fails({"--HELP"}, "Error: Invalid option: '-HELP'"),
        Fails({"--versions"}, "Error: Invalid option: '-versions'"),
        Fails({"-x", "--help"}, "Error: Invalid option: 'x'"),
        Fails({"-S"}, "Error: Invalid option: 'S'"), Fails({"-n"}, "Error: Invalid number"),
        Fails({"-n", "abc"}, "Error: Invalid number: 'abc'"),
        Fails({"-r", "-h"}, "Error: Invalid number: 'h'"),
        Fails({"-c", "--5"}, "Error: Invalid number: '-5'"),
        Fails({"-n", "1 2"}, "Error: Invalid number: '1 2'"),
        Fails({"foo", "-v"}, "Error: Unexpected argument: 'foo'"),
        Fails({"-v", "foo"}, "Error: Unexpected argument: 'foo'"),
        Fails({"-n", "5", "dicer.db"}, "Error: Unexpected argument: 'dicer.db'"),
        Fails({"-"}, "Error: Unexpected argument: '-'"),
        // The program's own long options are named as typed.
        Fails({"--verify"}, "Error: Missing file name: '--verify'"),
        Fails({"--emit", "--input", "x"}, "Error: Conflicting option: '--input'"),
        Fails({"--emit", "-r", "5"}, "Error: Invalid option with --emit: 'r'"),
        Fails({"--input", "x", "--seed", "1"}, "Error: Invalid option with --input: '--seed'"),
        Fails({"--words", "text"},
              "Error: Invalid option without --emit, --verify or --input: '--words'"),
        Fails({"--emit", "--words", "u32"}, "Error: Invalid value: 'u32'"),
        Fails({"--log"}, "Error: Missing directory name: '--log'"),
        Fails({"--seed", "65536"}, "Error: Invalid number: '65536'"),
        // A rule: malformed, where no verification is, with the generator's
        // options, or wider than its words; and the words only a rule reads.
        Fails({"--verify", "x", "--rule", "add,3"},
              "Error: Invalid rule, not OP,S,R,BITS[,KIND]: 'add,3'"),
        Fails({"--verify", "x", "--rule", "xor,1,2,8,carry"},
              "Error: Invalid rule, not OP,S,R,BITS[,KIND]: 'xor,1,2,8,carry'"),
        Fails({"--verify", "x", "--rule", "add,55,24,16"},
              "Error: Invalid rule, not OP,S,R,BITS[,KIND]: 'add,55,24,16'"),
        Fails({"--verify", "x", "--rule"}, "Error: Invalid rule, not OP,S,R,BITS[,KIND]"),
        Fails({"--rule", "add,24,55,16"}, "Error: Invalid option without --verify: '--rule'"),
        Fails({"--input", "x", "--rule", "add,24,55,16"},
              "Error: Invalid option without --verify: '--rule'"),
        Fails({"--verify", "x", "--rule", "add,24,55,16", "--skip", "5"},
              "Error: Invalid option with --rule: '--skip'"),
        Fails({"--verify", "x", "--words", "u64le"},
              "Error: Invalid value without --rule: 'u64le'"),
        Fails({"--emit", "--words", "u32be"}, "Error: Invalid value without --rule: 'u32be'"),
        Fails({"--verify", "x", "--rule", "add,3,31,31,loose"},
              "Error: Rule wider than the words of --words: 'add,3,31,31,loose'"),
        Fails({"--verify", "x", "--words", "u32le", "--rule", "add,273,607,64"},
              "Error: Rule wider than the words of --words: 'add,273,607,64'"),
        // Each bit is the value or one off: no stream breaks it.
        Fails({"--verify", "x", "--rule", "add,1,2,1,loose"},
              "Error: Rule that every stream follows: 'add,1,2,1,loose'"),
        Fails({"--verify", "x", "--rule", "rsub,5,17,1,loose"},
              "Error: Rule that every stream follows: 'rsub,5,17,1,loose'"),
        // The identification reads words alone, of any width.
        Fails({"--identify", "x", "-r", "5"}, "Error: Invalid option with --identify: 'r'"),
        Fails({"--identify", "x", "--skip", "5"},
              "Error: Invalid option with --identify: '--skip'"),
        Fails({"--identify", "x", "--format", "svg"},
              "Error: Invalid option with --identify: '--format'"),
        Fails({"--identify", "x", "--rule", "add,24,55,16"},
              "Error: Invalid option without --verify: '--rule'"),
        Fails({"--identify"}, "Error: Missing file name: '--identify'"),
        Fails({"--identify", "x", "--input", "y"}, "Error: Conflicting option: '--input'")));

// An empty word reaches the program as an argument where the system hands
// over the words; where the program splits one command line, a word of no
// characters is dropped.
#ifdef _WIN32
INSTANTIATE_TEST_SUITE_P(EmptyWord, CommandLine,
                         ::testing::Values(Case{
                             {""}, Expected::kSelfTests + Expected::kDefaultTable, "", 0}));
#else
INSTANTIATE_TEST_SUITE_P(EmptyWord, CommandLine,
                         ::testing::Values(Fails({""}, "Error: Unexpected argument")));
#endif

// The message is assembled in 128 characters: 29 before the word, the
// closing quote, the line break and the 24 characters of the second line.
INSTANTIATE_TEST_SUITE_P(
    LongWords, CommandLine,
    ::testing::Values(Fails({std::string(72, 'a')},
                            "Error: Unexpected argument: '" + std::string(72, 'a') + "'"),
                      Case{{std::string(73, 'a')},
                           "",
                           "Error: Unexpected argument: '" + std::string(73, 'a') +
                               "'\r\nTry 'dicer -h' for help\r\n",
                           255},
                      Case{{std::string(300, 'a')},
                           "",
                           "Error: Unexpected argument: '" + std::string(99, 'a') + "\r\n",
                           255},
                      // A value word too long for the scanner is never read
                      // as the number it would be cut to.
                      Case{{"-n", std::string(300, '0') + "abc"},
                           "",
                           "Error: Invalid number: '" + std::string(104, '0') + "\r\n",
                           255},
                      Case{{"-n", std::string(300, '0') + "5"},
                           "",
                           "Error: Invalid number: '" + std::string(104, '0') + "\r\n",
                           255},
                      // The scanner holds 256 characters: one of 257 is
                      // refused (256 are read whole, below).
                      Case{{"-n", std::string(256, '0') + "7"},
                           "",
                           "Error: Invalid number: '" + std::string(104, '0') + "\r\n",
                           255}));

class Options : public Child::InTempDir {};

TEST_F(Options, ValueWordOf256CharactersIsReadWhole) {
  Child::Outcome r = Child::Program({"-v", "-n", std::string(255, '0') + "7", "-r", "0"}, dir);
  EXPECT_NE(r.out.find("M Config   cnt 7\r\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.err, "Invalid value range\r\n");
  EXPECT_EQ(r.status, 255);
}

// -d sets only its own flag.
TEST_F(Options, DebugFlagAloneLeavesVerboseOff) {
  Child::Outcome r = Child::Program({"-d", "-n", "0"}, dir);
  std::string log = Child::ReadFile(Path("dicer.log"));
  EXPECT_NE(log.find(" Config   M   dbg 1\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find(" Config   M   vrb 0\r\n"), std::string::npos) << log;
  EXPECT_EQ(r.out.find("dbg"), std::string::npos) << "nothing of the display on the screen";
}

}  // namespace
