/*
 * Checks how the scanner turns command-line words into a kind, a stripped text and a cut mark.
 * Each test installs its words in the fake platform before it builds a scanner, then steps through
 * them. Next gives a word classified and shortened, NextWhole gives it untouched, and both move
 * along the same sequence.
 */
#include "config/ArgScanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/FakePlatform.h"

namespace {

using Kind = ArgScanner::Kind;

struct WordCase {
  std::string word;
  Kind kind;
  std::string seen;
  bool cut;
};

class ArgScannerWords : public ::testing::TestWithParam<WordCase> {};

TEST_P(ArgScannerWords, AreClassifiedAndStripped) {
  const WordCase& c = GetParam();
  Fake::SetArgs({"/bin/dicer", c.word});
  ArgScanner args;
  // Before the first Next no word is held, a state of its own beside End.
  EXPECT_EQ(args.kind(), Kind::None);
  args.Next();
  EXPECT_EQ(args.kind(), c.kind);
  EXPECT_EQ(args.word(), c.seen);
  EXPECT_EQ(args.cut(), c.cut);
  if (c.kind == Kind::Option) {
    EXPECT_EQ(args.prefix(), c.word[0]);
  }
}

const std::string k300(300, 'x');

// Only one prefix character comes off, so --n leaves -n. The limit of 256 characters counts the
// prefix: an option of 301 keeps 255 after it, while a word of exactly 256 is not cut.
INSTANTIATE_TEST_SUITE_P(
    Table, ArgScannerWords,
    ::testing::Values(
        WordCase{"-", Kind::Argument, "-", false}, WordCase{"/", Kind::Argument, "/", false},
        WordCase{"--n", Kind::Option, "-n", false}, WordCase{"-abc", Kind::Option, "abc", false},
        WordCase{"/h", Kind::Option, "h", false}, WordCase{"-h", Kind::Option, "h", false},
        WordCase{"1000", Kind::Argument, "1000", false}, WordCase{"", Kind::Argument, "", false},
        WordCase{std::string(256, 'x'), Kind::Argument, std::string(256, 'x'), false},
        WordCase{k300, Kind::Argument, k300.substr(0, 256), true},
        WordCase{"-" + k300, Kind::Option, k300.substr(0, 255), true},
        WordCase{"/" + k300, Kind::Option, k300.substr(0, 255), true}));

TEST(ArgScannerTest, TheEndOfTheWordsRepeats) {
  Fake::SetArgs({"/bin/dicer", "-n", "5"});
  ArgScanner args;
  std::vector<Kind> kinds;
  for (int k = 0; k < 5; ++k) {
    args.Next();
    kinds.push_back(args.kind());
  }
  EXPECT_EQ(kinds,
            (std::vector<Kind>{Kind::Option, Kind::Argument, Kind::End, Kind::End, Kind::End}));
  EXPECT_EQ(args.word(), "");
  Fake::SetArgs({"/bin/dicer"});
  ArgScanner none;
  none.Next();
  EXPECT_EQ(none.kind(), Kind::End);
}

TEST(ArgScannerTest, AWholeWordKeepsItsPrefixAndEveryCharacter) {
  const std::string longWord = "-" + std::string(4000, 'x');
  Fake::SetArgs({"/bin/dicer", "--input", "-", longWord});
  ArgScanner args;
  args.Next();
  EXPECT_EQ(args.NextWhole(), "-");
  EXPECT_EQ(args.kind(), Kind::Argument);
  EXPECT_EQ(args.NextWhole(), longWord);
  // Past the end the word is empty, as an empty argument's is, so the kind has to tell the two
  // apart.
  EXPECT_EQ(args.NextWhole(), "");
  EXPECT_EQ(args.kind(), Kind::End);
}

}  // namespace
