#include "platform/CommandLine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Words(const char* line) {
  std::vector<char> text(std::strlen(line) + 1);
  const char* word[64];
  std::size_t n = CommandLine::Split(line, text.data(), text.size(), word, 64);
  return std::vector<std::string>(word, word + n);
}

using W = std::vector<std::string>;

struct SplitCase {
  const char* line;
  W words;
};

class CommandLineSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(CommandLineSplit, GivesTheWordsOfTheLine) {
  EXPECT_EQ(Words(GetParam().line), GetParam().words);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineSplit,
    ::testing::Values(SplitCase{"", W{}}, SplitCase{" \t  ", W{}},
                      SplitCase{"dicer -n 5", W{"dicer", "-n", "5"}},
                      SplitCase{"  dicer\t\t-v  ", W{"dicer", "-v"}},
                      // Quoting switches on and off inside a word and is not part of it.
                      SplitCase{"dicer a\"b c\"d", W{"dicer", "ab cd"}},
                      SplitCase{"dicer \"-n\" \"1\t2\"", W{"dicer", "-n", "1\t2"}},
                      // A backslash before a quote is the quote; quoting stays as it was.
                      SplitCase{"dicer a\\\"b", W{"dicer", "a\"b"}},
                      SplitCase{"dicer \"a \\\" b\"", W{"dicer", "a \" b"}},
                      SplitCase{"dicer a\\\\\"b c\"", W{"dicer", "a\\\"b", "c"}},
                      SplitCase{"dicer a\\\\b \\x\\", W{"dicer", "a\\\\b", "\\x\\"}},
                      SplitCase{"\"C:\\Program Files\\dicer.exe\" -h",
                                W{"C:\\Program Files\\dicer.exe", "-h"}},
                      // A word with no characters left is dropped.
                      SplitCase{"dicer \"\" -v", W{"dicer", "-v"}},
                      SplitCase{"dicer \"\"\"\"", W{"dicer"}}, SplitCase{"\"\"", W{}},
                      // Quoting left on runs to the end of the line.
                      SplitCase{"dicer \"-n 5", W{"dicer", "-n 5"}}));

TEST(CommandLine, DropsWhatDoesNotFit) {
  char text[8];
  const char* word[2];
  std::size_t n = CommandLine::Split("ab cd ef", text, sizeof text, word, 2);
  ASSERT_EQ(n, 2u);
  EXPECT_STREQ(word[0], "ab");
  EXPECT_STREQ(word[1], "cd");
  char small[6];
  n = CommandLine::Split("ab cdefgh ij", small, sizeof small, word, 2);
  ASSERT_EQ(n, 2u);
  EXPECT_STREQ(word[0], "ab");
  EXPECT_STREQ(word[1], "ij");
}

}  // namespace
