/*
 * Checks how modules are entered under a number and a name, and what a refused entry does. The
 * code under test runs inside Child::Run, so a registration that ends the process leaves the test
 * alive to judge it by the captured output, the exit status and the lines of dicer.log. The first
 * test calls Modules directly and gets a refusal back as a message; the others go through LogFile,
 * where a refusal becomes a fatal line and status 255. Once LogFile::Open has run, "Log" is
 * already taken as number 1.
 */
#include "logging/Modules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <thread>

#include "logging/LogFile.h"
#include "logging/LogTexts.h"
#include "platform/FakePlatform.h"
#include "process/ConsoleEvents.h"
#include "process/Exit.h"
#include "support/Child.h"

namespace {

using LogTexts::Texts;

class ModulesTest : public LogTexts::LogTest {};

// The table alone, without the log: what it refuses leaves it as it was.
TEST_F(ModulesTest, TheTableRefusesASecondEntryAndKeepsTheFirst) {
  Child::Outcome r = Child::Run(
      [] {
        std::string said;
        // An empty optional means the entry was accepted and is noted as "ok"; otherwise the
        // refusal's text is noted, so one string shows all four outcomes in order.
        auto note = [&said](const std::optional<Modules::Message>& m) {
          said += m ? std::string(m->View()) + "|" : "ok|";
        };
        note(Modules::Enter(Module::Config, "Config"));
        note(Modules::Enter(Module::Config, "Other"));
        note(Modules::Enter(Module::TestBed, "Config"));
        note(Modules::Enter(Module::TestBed, ""));
        // Config still has its first name after "Other" was refused. TestBed was refused twice and
        // so has no name: its number stands in, as eight digits, 00000003.
        said += std::string(Modules::Name(Module::Config)) + "|" +
                std::string(Modules::Name(Module::TestBed));
        Fake::Out() += said;
      },
      dir);
  EXPECT_EQ(r.out,
            "ok|Register Id known  2 \"Config\"|Register Name known  2 \"Config\"|"
            "Register Invalid name \"\"|Config|00000003");
}

// The name has 16 characters. The line prefix in the file keeps the first eight, 01234567, while
// the screen line and the quoted name in the Register line show all of them. Config was never
// registered, so its lines carry 00000002. The exact match on the output also shows that neither
// the Register line nor the warning written with false reaches the screen.
TEST_F(ModulesTest, NamesAreCutInTheFileAndWholeOnTheScreen) {
  Child::Outcome r = Child::Run(
      [] {
        LogFile::Open();
        LogFile::Register(Module::TestBed, "0123456789ABCDEF");
        LogFile::Write(Module::TestBed, LogFile::Level::Error, "shown", true);
        LogFile::Write(Module::Config, LogFile::Level::Warning, "unregistered", false);
        Exit::SetReturnCode(0);
      },
      dir);
  EXPECT_EQ(r.out, "E 0123456789ABCDEF shown\r\n");
  std::string log = LogText();
  EXPECT_NE(log.find(" Log      M Register  3 \"0123456789ABCDEF\"\r\n"), std::string::npos);
  EXPECT_NE(log.find(" 01234567 E shown\r\n"), std::string::npos);
  EXPECT_NE(log.find(" 00000002 W unregistered\r\n"), std::string::npos);
}

// "log" is accepted beside the "Log" that is there since the open; a comparison ignoring case
// would stop the run with 255.
TEST_F(ModulesTest, RegistrationIsCaseSensitive) {
  Child::Outcome r = Child::Run(
      [] {
        LogFile::Open();
        LogFile::Register(Module::TestBed, "log");
      },
      dir);
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(LogText().find(" Log      M Register  3 \"log\"\r\n"), std::string::npos);
}

// One refused registration: id and name are what is tried, message is the text expected after the
// level and module. Where registered is empty, holder is not used.
struct BadRegistration {
  const char* name;
  Module id;
  const char* registered;  // registered under holder before, or empty
  Module holder;
  const char* message;
};

class ModulesRegistration : public ModulesTest,
                            public ::testing::WithParamInterface<BadRegistration> {};

TEST_P(ModulesRegistration, StopsWithAFatalLine) {
  const BadRegistration& c = GetParam();
  Child::Outcome r = Child::Run(
      [&c] {
        LogFile::Open();
        if (c.registered[0] != '\0') {
          LogFile::Register(c.holder, std::string_view{c.registered, std::strlen(c.registered)});
        }
        std::string name = c.name;
        LogFile::Register(c.id, std::string_view{name.c_str(), name.size()});
        // Reached only if Register returns. The exact comparison of the output below would then
        // fail on the extra text.
        Fake::Out() += "went on";
      },
      dir);
  EXPECT_EQ(r.out, std::string("F Log ") + c.message + "\r\n");
  EXPECT_EQ(r.status, 255);
  // The fatal line must be directly followed by the closing line, so nothing else is logged
  // between the refusal and the end of the process.
  std::string texts = Texts(LogText());
  EXPECT_TRUE(texts.ends_with(std::string(c.message) + "|DoneModule rc 255|")) << texts;
  EXPECT_NE(LogText().find(std::string(" Log      F ") + c.message), std::string::npos);
}

// The name lengths stand on both sides of the limit: 17 characters are refused here, while the 16
// of the test above are accepted. The number in a "known" message is that of the entry already
// there, not of the one tried: "Log" tried for TestBed reports 1.
INSTANTIATE_TEST_SUITE_P(
    Table, ModulesRegistration,
    ::testing::Values(BadRegistration{"", Module::TestBed, "", Module::Config,
                                      "Register Invalid name \"\""},
                      BadRegistration{"12345678901234567", Module::TestBed, "", Module::Config,
                                      "Register Invalid name \"12345678901234567\""},
                      BadRegistration{"Other", Module::Config, "Config", Module::Config,
                                      "Register Id known  2 \"Config\""},
                      BadRegistration{"Log", Module::TestBed, "", Module::Config,
                                      "Register Name known  1 \"Log\""},
                      BadRegistration{"Config", Module::TestBed, "Config", Module::Config,
                                      "Register Name known  2 \"Config\""},
                      // The last entry of the registry is searched too.
                      BadRegistration{"dicer", Module::Config, "dicer", Module::TestBed,
                                      "Register Name known  3 \"dicer\""}));

// A registration refused while another thread already runs the exit
// sequence: the lock is free before the stop, so the sequence can still
// write the closing line and end the process. The refusal's screen line is
// held on its way until the sequence waits for the console, which it does
// reading the clock; the fake's clock stands still, so it waits as long as
// the line is held.
TEST_F(ModulesTest, RefusedRegistrationDuringAStopLetsTheStopEnd) {
  Child::Outcome r = Child::Run(
      [] {
        LogFile::Open();
        // Must come before the event is sent: SendConsoleEvent calls the handler the fake holds,
        // which is null until one is set.
        ConsoleEvents::Watch();
        Fake::AtCall(Fake::Call::ConsoleWrite, 1, [] {
          // Taken before the thread starts. Taken after it, the count could already include the
          // sequence's read, and with no further read the loop below would not end.
          std::uint64_t reads = Fake::ClockReads();
          // Detached, not joined: the sequence waits for the console line that this action holds,
          // so a join here would leave both waiting for each other.
          std::thread([] { Fake::SendConsoleEvent(Platform::ConsoleEvent::Interrupt); }).detach();
          while (Fake::ClockReads() == reads) std::this_thread::yield();
        });
        // The name is taken, so this call writes the fatal line whose console write triggers the
        // action above.
        LogFile::Register(Module::TestBed, "Log");
      },
      dir, 10000);
  EXPECT_EQ(r.status, 255);
  EXPECT_TRUE(Texts(LogText()).ends_with("Register Name known  1 \"Log\"|DoneModule rc 255|"))
      << LogText();
}

}  // namespace
