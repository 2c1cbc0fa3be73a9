// The run against the literal build of the same work (bench/literal.cpp):
// one generator call per value, one division per probe, one histogram.
// Vector paths, jumps ahead and threads must give that plain loop's bytes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/Child.h"

namespace {

class AgainstLiteral : public Child::InTempDir,
                       public ::testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(AgainstLiteral, GivesTheSameBytes) {
  Child::Outcome ours = Child::Program(GetParam(), dir);
  Child::Outcome literal = Child::Run(
      [] {
        std::vector<char*> argv{const_cast<char*>(DICER_LITERAL_PATH)};
        for (const std::string& a : GetParam()) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(DICER_LITERAL_PATH, argv.data());
        _exit(127);
      },
      dir);
  EXPECT_EQ(ours.status, 0);
  EXPECT_EQ(literal.status, 0);
  EXPECT_EQ(ours.out, literal.out);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, AgainstLiteral,
    ::testing::Values(std::vector<std::string>{},
                      std::vector<std::string>{"-n", "1000", "-r", "10", "-c", "3"},
                      std::vector<std::string>{"-n", "100000000", "-r", "509", "-c", "255"}));

}  // namespace
