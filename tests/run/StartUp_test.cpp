/*
 * Runs the reading of the command line, and the answers to it, in child processes whose output and
 * status are then compared. A body gives its arguments to the platform's double first, as
 * ReadEarly takes them from there, and hands the result to Answer or AnswerEarly. A bad argument
 * ends the child with status 255.
 */
#include "run/StartUp.h"

#include <gtest/gtest.h>

#include <string>

#include "config/Version.h"
#include "logging/LogFile.h"
#include "platform/FakePlatform.h"
#include "support/Child.h"

namespace {

class StartUpTest : public Child::InTempDir {};

TEST_F(StartUpTest, ALongDirectoryIsCutAndItsDisplayLineTo128Characters) {
  Child::Outcome r = Child::Run(
      [] {
        Fake::SetArgs({"/bin/dicer", "-v"});
        Fake::SetCurrentDirectory("/" + std::string(199, 'd'));
        LogFile::Open();
        StartUp::Answer(StartUp::ReadEarly());
      },
      dir);
  // Two blanks, dir, a blank, the quote, the slash and 120 letters make 128 characters, so the
  // closing quote is lost.
  std::string line = "M Config   dir '/" + std::string(120, 'd') + "\r\n";
  EXPECT_NE(r.out.find(line), std::string::npos) << r.out;
}

// The message names the word that stopped the reading, and the whole
// message is cut to 128 characters.
TEST_F(StartUpTest, AnErrorNamesItsWordOnStandardError) {
  Child::Outcome r = Child::Run(
      [] {
        Fake::SetArgs({"/bin/dicer", "-n", "5", "data"});
        StartUp::Answer(StartUp::ReadEarly());
      },
      dir);
  EXPECT_EQ(r.err, "Error: Unexpected argument: 'data'\r\nTry 'dicer -h' for help.\r\n");
  EXPECT_EQ(r.status, 255);
  r = Child::Run(
      [] {
        Fake::SetArgs({"/bin/dicer", "-" + std::string(200, 'x')});
        StartUp::Answer(StartUp::ReadEarly());
      },
      dir);
  // The 24 characters up to the quote leave room for 104 of the 200 letters.
  EXPECT_EQ(r.err, "Error: Invalid option: '" + std::string(104, 'x') + "\r\n");
}

TEST_F(StartUpTest, LongOptionsAreAnsweredAndOthersLeftToTheRun) {
  Child::Outcome r = Child::Run(
      [] {
        Fake::SetArgs({"/bin/dicer", "--version"});
        if (StartUp::AnswerEarly(StartUp::ReadEarly())) Fake::Out() += "answered";
      },
      dir);
  EXPECT_EQ(r.out, std::string(Version::kLine) + "\r\nanswered");
  r = Child::Run(
      [] {
        Fake::SetArgs({"/bin/dicer", "-h"});
        if (!StartUp::AnswerEarly(StartUp::ReadEarly())) Fake::Out() += "left";
      },
      dir);
  EXPECT_EQ(r.out, "left");
}

}  // namespace
