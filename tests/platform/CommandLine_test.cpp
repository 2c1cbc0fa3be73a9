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

// Word 0 is the program file's path whatever the line called it; a word is
// cut to the room given, ends with a NUL only where it is shorter, and its
// whole length tells that it was cut.
TEST(CommandLine, HandsOutWordsCutToTheirRoom) {
  const char* word[] = {"dicer", "-n", "1000"};
  char s[8];
  EXPECT_EQ(CommandLine::Word("C:\\bin\\dicer.exe", word, 3, 0, s, sizeof s), 16u);
  EXPECT_EQ(std::string(s, sizeof s), "C:\\bin\\d");
  EXPECT_EQ(CommandLine::Word("p", word, 3, 2, s, sizeof s), 4u);
  EXPECT_STREQ(s, "1000");
  char exact[4];
  EXPECT_EQ(CommandLine::Word("p", word, 3, 2, exact, sizeof exact), 4u);
  EXPECT_EQ(std::string(exact, sizeof exact), "1000");
  for (std::uint32_t past : {3u, 4u, 0xFFFFFFFFu}) {
    std::memset(s, 'x', sizeof s);
    EXPECT_EQ(CommandLine::Word("p", word, 3, past, s, sizeof s), 0u) << past;
    EXPECT_EQ(s[0], '\0');
  }
  EXPECT_EQ(CommandLine::Word("p", word, 0, 1, s, sizeof s), 0u) << "no words at all";
}

// Nothing is written past the room given, for a word shorter than it, as
// long, or longer.
TEST(CommandLine, WritesNothingPastItsRoom) {
  const char* word[] = {"dicer", "abc", "abcd", "abcdefgh"};
  for (std::uint32_t i : {1u, 2u, 3u}) {
    char room[4 + 1];
    std::memset(room, '#', sizeof room);
    CommandLine::Word("p", word, 4, i, room, 4);
    EXPECT_EQ(room[4], '#') << word[i];
    char text[8 + 1];
    std::memset(text, '#', sizeof text);
    CommandLine::CopyCut(word[i], text, 4);
    EXPECT_EQ(std::string(text + 4, 5), "#####") << word[i];
  }
}

}  // namespace
