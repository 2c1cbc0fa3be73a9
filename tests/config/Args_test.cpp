/*
 * Checks the argument reader that keeps its current word in the shared variables of Args. As that
 * state outlives a test, each one installs its words and calls Reset before the first Read. Read
 * then replaces sym, str and len with those of the next word.
 */
#include "config/Args.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/FakePlatform.h"

namespace {

struct WordCase {
  std::string word;
  Args::TSym sym;
  std::string str;
};

class ArgsWords : public ::testing::TestWithParam<WordCase> {};

TEST_P(ArgsWords, AreClassifiedAndStripped) {
  const WordCase& c = GetParam();
  Fake::SetArgs({"/bin/dicer", c.word});
  Args::Reset();
  Args::Read();
  EXPECT_EQ(Args::sym, c.sym);
  EXPECT_EQ(Args::len, c.str.size());
  EXPECT_EQ(std::string(Args::str, Args::len), c.str);
  // A word that fills the buffer leaves no room for a terminator, so len, not the NUL, bounds the
  // text.
  if (Args::len < Args::kStr) {
    EXPECT_EQ(Args::str[Args::len], '\0');
  }
}

const std::string k300(300, 'x');

INSTANTIATE_TEST_SUITE_P(
    Table, ArgsWords,
    ::testing::Values(WordCase{"-", Args::symArg, "-"}, WordCase{"/", Args::symArg, "/"},
                      WordCase{"--n", Args::symOpt, "-n"}, WordCase{"-abc", Args::symOpt, "abc"},
                      WordCase{"/h", Args::symOpt, "h"}, WordCase{"-h", Args::symOpt, "h"},
                      WordCase{"1000", Args::symArg, "1000"}, WordCase{"", Args::symArg, ""},
                      WordCase{k300, Args::symArg, k300.substr(0, 256)},
                      WordCase{"-" + k300, Args::symOpt, k300.substr(0, 255)},
                      WordCase{"/" + k300, Args::symOpt, k300.substr(0, 255)}));

TEST(Args, ResetStandsOnTheProgramPath) {
  Fake::SetArgs({"/opt/bin/dicer", "-v"});
  Args::Reset();
  // The count leaves out the program path, which stands at index 0.
  EXPECT_EQ(Args::cnt, 1u);
  EXPECT_EQ(Args::idx, 0u);
  EXPECT_EQ(Args::sym, Args::symNull);
  EXPECT_EQ(std::string(Args::str, Args::len), "/opt/bin/dicer");
}

TEST(Args, EndOfArgumentsRepeatsPastTheEnd) {
  Fake::SetArgs({"/bin/dicer", "-n", "5"});
  Args::Reset();
  std::vector<Args::TSym> syms;
  for (int k = 0; k < 5; ++k) {
    Args::Read();
    syms.push_back(Args::sym);
  }
  EXPECT_EQ(syms, (std::vector<Args::TSym>{Args::symOpt, Args::symArg, Args::symEOA, Args::symEOA,
                                           Args::symEOA}));
  EXPECT_EQ(Args::len, 0u);
  EXPECT_EQ(Args::str[0], '\0');
  // The index counts reads, not words: five reads of two words leave it at 5.
  EXPECT_EQ(Args::idx, 5u);
}

TEST(Args, NoArgumentsGivesEndAtOnce) {
  Fake::SetArgs({"/bin/dicer"});
  Args::Reset();
  Args::Read();
  EXPECT_EQ(Args::sym, Args::symEOA);
  EXPECT_EQ(Args::len, 0u);
}

}  // namespace
