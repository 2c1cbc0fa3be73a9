/*
 * Checks how Config::Init reads the value of -n and how it shortens a long current directory. Each
 * case sets the fake platform's arguments inside the function it hands to Child::Run, and is
 * judged by the status, output and error text of the outcome. What a test wants to know of
 * Config::data it therefore prints to Fake::Out.
 */
#include "config/Config.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/FakePlatform.h"
#include "support/Child.h"

namespace {

class ConfigValue : public Child::InTempDir,
                    public ::testing::WithParamInterface<std::pair<const char*, const char*>> {};

// The value word of -n, and what the verbose display shows for it, or the
// error's first line.
TEST_P(ConfigValue, IsReadAsAnUnsigned32BitNumber) {
  const char* word = GetParam().first;
  const char* expected = GetParam().second;
  Child::Outcome r = Child::Run(
      [word] {
        Fake::SetArgs({"/bin/dicer", "-v", "-n", word});
        Config::Init();
      },
      dir);
  // Status 0 means the number was accepted, and the text after "cnt " is the value as parsed;
  // otherwise the error text is compared. Both are cut at the first CR LF.
  std::string shown = r.status == 0 ? r.out.substr(r.out.find("cnt ") + 4) : r.err;
  EXPECT_EQ(shown.substr(0, shown.find("\r\n")), expected);
}

INSTANTIATE_TEST_SUITE_P(Accepted, ConfigValue,
                         ::testing::Values(std::pair{"1000", "1000"}, std::pair{"+1000", "1000"},
                                           std::pair{"001000", "1000"},
                                           std::pair{"4294967295", "4294967295"},
                                           std::pair{"0", "0"}, std::pair{"-5", "5"},
                                           std::pair{"/5", "5"}));

// One prefix comes off before the number is read, so -5 is accepted as 5, while --5 is left with
// -5 and refused. An empty word is reported without the quotes.
INSTANTIATE_TEST_SUITE_P(
    Refused, ConfigValue,
    ::testing::Values(std::pair{"1000x", "Error: Invalid number: '1000x'"},
                      std::pair{"0x10", "Error: Invalid number: '0x10'"},
                      std::pair{"4294967296", "Error: Invalid number: '4294967296'"},
                      std::pair{"99999999999999999999",
                                "Error: Invalid number: '99999999999999999999'"},
                      std::pair{"10 0", "Error: Invalid number: '10 0'"},
                      std::pair{" 10", "Error: Invalid number: ' 10'"},
                      std::pair{"+", "Error: Invalid number: '+'"},
                      std::pair{"++1", "Error: Invalid number: '++1'"},
                      std::pair{"--5", "Error: Invalid number: '-5'"},
                      std::pair{"-h", "Error: Invalid number: 'h'"},
                      std::pair{"", "Error: Invalid number"}));

class ConfigTest : public Child::InTempDir {};

TEST_F(ConfigTest, LongDirectoryIsCutAndItsDisplayLineTo128Characters) {
  Child::Outcome r = Child::Run(
      [] {
        Fake::SetArgs({"/bin/dicer", "-v"});
        // The path has 200 characters. The stored copy keeps 127 of them, and the display line
        // ends after 121, without a closing quote.
        Fake::SetCurrentDirectory("/" + std::string(199, 'd'));
        ::Config::Init();
        Fake::Out() += "dir " + std::to_string(std::string(::Config::data.dir).size());
      },
      dir);
  std::string line = "M Config   dir '/" + std::string(120, 'd') + "\r\n";
  EXPECT_NE(r.out.find(line), std::string::npos) << r.out;
  EXPECT_TRUE(r.out.ends_with("dir 127"));
}

}  // namespace
