/*
 * Checks how a command line becomes options and an outcome, without starting the program. A test's
 * words go to the fake platform as the process's arguments, a scanner reads them from there, and
 * Parse turns them into an outcome, the options and the word it stopped at. Tables of cases drive
 * the parameterized tests for number values, whole command lines and file names; plain tests cover
 * defaults, limits and the table of declared options. The fake's arguments are shared state, so
 * every parse goes through the one helper that sets them first.
 */
#include "config/Options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/FakePlatform.h"

namespace {

// Parses the words as the program would get them and returns the whole result. A program name goes
// in front because the first argument is not an option. Pass stopped to compare the word the
// reading ended at.
Parsed ParseOf(const std::vector<std::string>& words, std::string* stopped = nullptr) {
  std::vector<std::string> all{"/bin/dicer"};
  all.insert(all.end(), words.begin(), words.end());
  // The fake must hold the words before the scanner reads them; otherwise the words of an earlier
  // call would be parsed.
  Fake::SetArgs(all);
  ArgScanner args;
  Parsed p = Parse(args);
  // Copied into the caller's own string while the scanner still exists. The tests that check this
  // word read the copy, not the returned result.
  if (stopped != nullptr) *stopped = p.stopped;
  return p;
}

struct ValueCase {
  const char* word;
  bool accepted;
  // In a refused row this is a filler 0 and is not compared.
  std::uint32_t value;  // when accepted
  const char* stopped;  // the word that stopped the reading, when not
};

class OptionsValue : public ::testing::TestWithParam<ValueCase> {};

// The value word of -n: an unsigned 32-bit decimal number. A value that
// looks like an option is read without its prefix, as every word is.
TEST_P(OptionsValue, IsReadAsAnUnsigned32BitNumber) {
  const ValueCase& c = GetParam();
  std::string stopped;
  Parsed p = ParseOf({"-n", c.word}, &stopped);
  if (c.accepted) {
    EXPECT_EQ(p.outcome, Outcome::Ok);
    EXPECT_EQ(p.options.probes, c.value);
  } else {
    // A refused number leaves no value worth checking, so the word it stopped at is compared
    // instead.
    EXPECT_EQ(p.outcome, Outcome::InvalidNumber);
    EXPECT_EQ(stopped, c.stopped);
  }
}

// The limits are exact: 4294967295 is the largest 32-bit value, and 4294967296 is refused rather
// than wrapped to 0. One prefix character comes off first, so -5 and /5 both read as 5, while --5
// leaves -5, which is refused and reported in that form. One plus sign may lead the digits, but it
// needs a digit right after it. Leading zeros do not make a number octal, and 0x10 is not read as
// hexadecimal.
INSTANTIATE_TEST_SUITE_P(
    Table, OptionsValue,
    ::testing::Values(ValueCase{"1000", true, 1000, ""}, ValueCase{"+1000", true, 1000, ""},
                      ValueCase{"001000", true, 1000, ""},
                      ValueCase{"4294967295", true, 4294967295u, ""}, ValueCase{"0", true, 0, ""},
                      ValueCase{"-5", true, 5, ""}, ValueCase{"/5", true, 5, ""},
                      ValueCase{"1000x", false, 0, "1000x"}, ValueCase{"0x10", false, 0, "0x10"},
                      ValueCase{"4294967296", false, 0, "4294967296"},
                      ValueCase{"99999999999999999999", false, 0, "99999999999999999999"},
                      ValueCase{"10 0", false, 0, "10 0"}, ValueCase{" 10", false, 0, " 10"},
                      ValueCase{"+", false, 0, "+"}, ValueCase{"++1", false, 0, "++1"},
                      ValueCase{"--5", false, 0, "-5"}, ValueCase{"-h", false, 0, "h"},
                      ValueCase{"", false, 0, ""}));

// The scanner holds 256 characters. The first word has 301 and the second 257; cut to 256, both
// would be all zeros and pass for a valid 0, so a cut word has to be refused.
TEST(OptionsTest, ADigitStringCutByTheScannerIsNoNumber) {
  EXPECT_EQ(ParseOf({"-n", std::string(300, '0') + "1"}).outcome, Outcome::InvalidNumber);
  EXPECT_EQ(ParseOf({"-n", "+" + std::string(255, '0') + "1"}).outcome, Outcome::InvalidNumber);
  // 255 zeros and the 1 make exactly 256 characters, the longest word still read whole.
  EXPECT_EQ(ParseOf({"-n", std::string(255, '0') + "1"}).options.probes, 1u);
}

// One whole command line, the outcome it must end in and the word reported with it.
struct LineCase {
  std::vector<std::string> words;
  Outcome outcome;
  // Short options appear here without their prefix, as in c. Long ones appear as typed when they
  // are misused, as in --seed, but lose one dash when they are unknown or ask for help or the
  // version.
  const char* stopped;
};

class OptionsLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(OptionsLine, EndsInItsOutcome) {
  const LineCase& c = GetParam();
  std::string stopped;
  EXPECT_EQ(ParseOf(c.words, &stopped).outcome, c.outcome);
  EXPECT_EQ(stopped, c.stopped);
}

// Reading ends at the first help, version or bad word, so -h -x is help and -x -h an error.
// Whether an option suits the mode does not depend on order: -c before --emit is still refused.
// The option named need not come first on the line: --seed 1 -r 5 with --identify reports r. For a
// repeated --format the last value counts. Widths are compared with the words: modulo 2^48,
// shift16 leaves 32 bits and fits u32le, while shift15 leaves 33 and does not. Without --words, 16
// bits fit and 31 do not.
INSTANTIATE_TEST_SUITE_P(
    Table, OptionsLine,
    ::testing::Values(
        LineCase{{}, Outcome::Ok, ""},
        LineCase{{"-d", "/v", "-s", "-r", "7", "-c", "3"}, Outcome::Ok, ""},
        LineCase{{"-h", "-x"}, Outcome::Help, "h"}, LineCase{{"/?"}, Outcome::Help, "?"},
        LineCase{{"--help"}, Outcome::LongHelp, "-help"},
        LineCase{{"--version"}, Outcome::Version, "-version"},
        LineCase{{"/-version"}, Outcome::InvalidOption, "-version"},
        LineCase{{"--versions"}, Outcome::InvalidOption, "-versions"},
        LineCase{{"-x", "-h"}, Outcome::InvalidOption, "x"},
        LineCase{{"-v", "data"}, Outcome::UnexpectedArgument, "data"},
        LineCase{{"-n"}, Outcome::InvalidNumber, ""},
        LineCase{{"--emit", "-n", "5", "-d", "-v"}, Outcome::Ok, ""},
        LineCase{{"--input", "x", "-n", "5", "-r", "6", "-c", "2", "-s"}, Outcome::Ok, ""},
        LineCase{{"--verify"}, Outcome::MissingFileName, "--verify"},
        LineCase{{"--input", ""}, Outcome::MissingFileName, "--input"},
        LineCase{{"--emit", "--input", "x"}, Outcome::ConflictingOption, "--input"},
        LineCase{{"--verify", "x", "--verify", "y"}, Outcome::ConflictingOption, "--verify"},
        LineCase{{"-c", "3", "--emit", "-s"}, Outcome::NotWithMode, "c"},
        LineCase{{"--verify", "x", "-s"}, Outcome::NotWithMode, "s"},
        LineCase{{"-n", "4", "--verify", "x"}, Outcome::NotWithMode, "n"},
        LineCase{{"--input", "x", "--seed", "1"}, Outcome::NotWithMode, "--seed"},
        LineCase{{"--skip", "1", "--input", "x"}, Outcome::NotWithMode, "--skip"},
        LineCase{{"--emit", "--format", "json"}, Outcome::NotWithMode, "--format"},
        LineCase{{"--emit", "--format", "svg"}, Outcome::NotWithMode, "--format"},
        LineCase{{"--emit", "--format", "json", "--format", "text", "-n", "1"}, Outcome::Ok, ""},
        LineCase{
            {"--format", "text", "--emit", "--format", "csv"}, Outcome::NotWithMode, "--format"},
        LineCase{{"--words", "text"}, Outcome::NeedsWords, "--words"},
        LineCase{{"--emit", "--words", "u32"}, Outcome::InvalidValue, "u32"},
        LineCase{{"--format", "xml"}, Outcome::InvalidValue, "xml"},
        LineCase{{"--seed", "65536"}, Outcome::InvalidNumber, "65536"},
        LineCase{
            {"--skip", "18446744073709551616"}, Outcome::InvalidNumber, "18446744073709551616"},
        LineCase{{"--log"}, Outcome::MissingDirectoryName, "--log"},
        LineCase{{"--emit", "x"}, Outcome::UnexpectedArgument, "x"},
        LineCase{{"--Emit"}, Outcome::InvalidOption, "-Emit"},
        LineCase{{"/-emit"}, Outcome::InvalidOption, "-emit"},
        // A rule: for --verify alone, which draws nothing for it, as wide as
        // the words at most, and one that some stream could break.
        LineCase{{"--verify", "x", "--rule", "add,24,55,16"}, Outcome::Ok, ""},
        LineCase{{"--verify", "x", "--rule", "add,24,55"}, Outcome::InvalidRule, "add,24,55"},
        LineCase{{"--verify", "x", "--rule", "xor,1,2,8,carry"},
                 Outcome::InvalidRule,
                 "xor,1,2,8,carry"},
        LineCase{{"--rule", "add,24,55,16", "--input", "x"}, Outcome::RuleWithoutVerify, "--rule"},
        LineCase{{"--verify", "x", "--rule", "add,24,55,16", "--skip", "3"},
                 Outcome::NotWithRule,
                 "--skip"},
        LineCase{{"--verify", "x", "--words", "u32le"}, Outcome::WordsNeedRule, "u32le"},
        LineCase{{"--identify", "x", "--words", "u64be"}, Outcome::Ok, ""},
        LineCase{{"--verify", "x", "--rule", "add,24,55,32"}, Outcome::RuleTooWide, "add,24,55,32"},
        LineCase{{"--verify", "x", "--words", "text", "--rule", "add,24,55,64"}, Outcome::Ok, ""},
        LineCase{{"--verify", "x", "--rule", "add,1,2,1,loose"},
                 Outcome::RuleCannotFail,
                 "add,1,2,1,loose"},
        // Modulo a number: as wide as its largest word, named as it names
        // itself.
        LineCase{{"--verify", "x", "--words", "u32le", "--rule", "lcg,16807,0,mod2^31-1"},
                 Outcome::Ok,
                 ""},
        LineCase{{"--verify", "x", "--rule", "lcg,16807,0,mod2147483647"},
                 Outcome::RuleTooWide,
                 "lcg,16807,0,mod2^31-1"},
        LineCase{{"--verify", "x", "--rule", "sub,5,17,mod2^15-1"}, Outcome::Ok, ""},
        LineCase{{"--verify", "x", "--rule", "add,24,55,mod2^16"},
                 Outcome::InvalidRule,
                 "add,24,55,mod2^16"},
        LineCase{{"--verify", "x", "--rule", "lcg,7,0,mod7"}, Outcome::InvalidRule, "lcg,7,0,mod7"},
        LineCase{{"--verify", "x", "--words", "u32le", "--rule", "lcg,5,1,mod2^48,shift16"},
                 Outcome::Ok,
                 ""},
        LineCase{{"--verify", "x", "--words", "u32le", "--rule", "lcg,5,1,mod2^48,shift15"},
                 Outcome::RuleTooWide,
                 "lcg,5,1,mod2^48,shift15"},
        LineCase{{"--verify", "x", "--rule", "lcg,5,1,mod2^48,shift32"},  // too few bits to tell
                 Outcome::InvalidRule,
                 "lcg,5,1,mod2^48,shift32"},
        LineCase{{"--verify", "x", "--words", "u64le", "--rule", "mrg,1,2,3,4,5,6,7,8,mod2^64"},
                 Outcome::Ok,
                 ""},
        LineCase{{"--identify", "x", "--format", "svg"}, Outcome::NotWithMode, "--format"},
        LineCase{{"--identify", "x", "--seed", "1", "-r", "5"}, Outcome::NotWithMode, "r"}));

struct FileCase {
  std::vector<std::string> words;
  Mode mode;
  std::string file;
};

class OptionsFile : public ::testing::TestWithParam<FileCase> {};

// A file's name is the next word whole: no prefix is taken off it and no
// length cuts it.
TEST_P(OptionsFile, IsTheNextWordWhole) {
  const FileCase& c = GetParam();
  Parsed p = ParseOf(c.words);
  EXPECT_EQ(p.outcome, Outcome::Ok);
  EXPECT_EQ(p.options.mode, c.mode);
  EXPECT_EQ(p.options.file, c.file);
}

// It starts with a prefix character and runs far past the scanner's 256, so either kind of
// trimming would show.
const std::string kLongName = "/" + std::string(5000, 'f');

// A word that spells an option, such as -n or --emit, is still the file name when it follows an
// option that takes one. The last two rows have no file, and their modes leave the name empty.
INSTANTIATE_TEST_SUITE_P(
    Table, OptionsFile,
    ::testing::Values(FileCase{{"--input", "-"}, Mode::Input, "-"},
                      FileCase{{"--verify", "-n"}, Mode::Verify, "-n"},
                      FileCase{{"--input", "/tmp/w"}, Mode::Input, "/tmp/w"},
                      FileCase{{"--input", "--emit"}, Mode::Input, "--emit"},
                      FileCase{{"--verify", kLongName}, Mode::Verify, kLongName},
                      FileCase{{"-v"}, Mode::Check, ""}, FileCase{{"--emit"}, Mode::Emit, ""}));

TEST(OptionsTest, DefaultsAndFlagsAreThoseOfTheRun) {
  Options o = ParseOf({}).options;
  // The defaults are 2^25 probes and a range of 2^16.
  EXPECT_EQ(o.probes, 33554432u);
  EXPECT_EQ(o.range, 65536u);
  EXPECT_EQ(o.classes, 17u);
  // The flags are joined with or, so a single one that is on by default fails the check.
  EXPECT_FALSE(o.debug || o.verbose || o.chiSquare || o.probesGiven);
  o = ParseOf({"-d", "-v", "-s", "-r", "1000", "-c", "7"}).options;
  EXPECT_TRUE(o.debug && o.verbose && o.chiSquare);
  EXPECT_FALSE(o.probesGiven);
  // An explicit 0 still counts as given, so the flag cannot be derived from the value.
  EXPECT_TRUE(ParseOf({"-n", "0"}).options.probesGiven);
  EXPECT_EQ(o.range, 1000u);
  EXPECT_EQ(o.classes, 7u);
}

// The new options' values, each where its mode has a use for it: --format
// text is the default and so is no refusal with --emit.
TEST(OptionsTest, SeedSkipWordsFormatAndLogTakeTheirValues) {
  Parsed p = ParseOf({"--emit", "--seed", "0", "--skip", "18446744073709551615", "--words", "u16be",
                      "--format", "text", "--log", "/var/log/x y"});
  // Stops here on a failed parse, since the option values below would then mean nothing.
  ASSERT_EQ(p.outcome, Outcome::Ok);
  // A seed of 0 is a seed that was given, distinct from the empty optional of a line without
  // --seed, checked below.
  EXPECT_EQ(p.options.seed, std::optional<std::uint16_t>(0));
  // This is 2^64 - 1, the largest skip; the table above refuses the next number.
  EXPECT_EQ(p.options.skip, 18446744073709551615u);
  EXPECT_EQ(p.options.words, WordFormat::U16be);
  EXPECT_EQ(p.options.logDirectory, "/var/log/x y");
  p = ParseOf({"--verify", "-", "--words", "text", "--format", "csv", "--seed", "65535"});
  ASSERT_EQ(p.outcome, Outcome::Ok);
  EXPECT_EQ(p.options.format, ResultFormat::Csv);
  EXPECT_EQ(p.options.seed, std::optional<std::uint16_t>(65535));
  EXPECT_FALSE(ParseOf({}).options.seed.has_value());
  // The same json value is refused with --emit, so the mode decides, not the value.
  EXPECT_EQ(ParseOf({"--input", "x", "--format", "json", "-s"}).outcome, Outcome::Ok);
}

// Every row of the table is an option the parser reads, and takes what
// its row says it takes: a value word of the kind, or none, so that the
// word after it is no stray argument.
TEST(OptionsTest, EveryDeclaredOptionReadsWhatItsRowSaysItTakes) {
  // Walks the declared table itself, so a new row is tested without a change here, as long as the
  // sample word for its kind suits it.
  for (const Option& row : Declared()) {
    // A long option's name in the table already begins with a dash, as -words does, so one more
    // gives --words.
    std::vector<std::string> words{std::string("-").append(row.name)};
    switch (row.takes) {
      case Takes::Nothing:
        break;
      case Takes::Number:
        words.push_back("1");
        break;
      case Takes::Name:
        // Every Name option other than --words must accept text; one that does not needs its own
        // sample word here, or it ends in InvalidValue.
        words.push_back(row.name == "-words" ? "u16le" : "text");
        break;
      case Takes::Rule:
        words.push_back("add,24,55,16");
        break;
      case Takes::WholeWord:
        words.push_back("x");
        break;
    }
    const Outcome outcome = ParseOf(words).outcome;
    // Only outcomes that mean the option or its value was misread count as wrong. An option alone
    // on its line may still be refused for want of a mode, as --words ends in NeedsWords and
    // --rule in RuleWithoutVerify.
    for (Outcome wrong : {Outcome::InvalidOption, Outcome::InvalidNumber, Outcome::InvalidValue,
                          Outcome::InvalidRule, Outcome::UnexpectedArgument,
                          Outcome::MissingFileName, Outcome::MissingDirectoryName}) {
      EXPECT_NE(outcome, wrong) << words[0];
    }
    std::string help;
    // The lines are joined so that the name may stand in whichever of them describes it.
    for (std::string_view line : row.help) help += line;
    EXPECT_NE(help.find(row.name), std::string::npos) << "its --help lines name " << row.name;
  }
}

}  // namespace
