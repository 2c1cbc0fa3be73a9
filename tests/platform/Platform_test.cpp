#include "platform/Platform.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/Child.h"

namespace {

class Platform : public Child::InTempDir {};

int Open(const char* name, ::Platform::File& f) {
  return ::Platform::FileOpenAppend(name, std::strlen(name), f);
}

TEST_F(Platform, FilesAreWrittenByteForByteAndAppended) {
  ASSERT_EQ(chdir(dir.c_str()), 0);
  ::Platform::File f;
  ASSERT_EQ(Open("a.log", f), 0);
  EXPECT_EQ(::Platform::FileWrite(f, "x\r\n", 3), 0);
  EXPECT_EQ(::Platform::FileClose(f), 0);
  ASSERT_EQ(::Platform::FileOpenAppend("a.log", 5, f), 0);
  EXPECT_EQ(::Platform::FileWrite(f, "yz", 2), 0);
  std::uint64_t length = 0;
  EXPECT_EQ(::Platform::FileLength(f, length), 0);
  EXPECT_EQ(length, 5u);
  EXPECT_EQ(::Platform::FileClose(f), 0);
  EXPECT_EQ(Child::ReadFile(Path("a.log")), "x\r\nyz");
  EXPECT_EQ(::Platform::FileRename("a.log", 5, "b.log", 5), 0);
  EXPECT_FALSE(::Platform::FileExists("a.log", 5));
  EXPECT_TRUE(::Platform::FileExists("b.log", 5));
  EXPECT_EQ(::Platform::FileErase("b.log", 5), 0);
  EXPECT_FALSE(::Platform::FileExists("b.log", 5));
}

TEST_F(Platform, FailuresGiveTheSystemErrorNumber) {
  ASSERT_EQ(chdir(dir.c_str()), 0);
  ::Platform::File f;
  EXPECT_EQ(::Platform::FileErase("none", 4), ENOENT);
  EXPECT_EQ(::Platform::FileRename("none", 4, "x", 1), ENOENT);
  EXPECT_EQ(Open("no/such/dir.log", f), ENOENT);
  char text[64];
  ::Platform::ErrorText(ENOENT, text, sizeof text);
  EXPECT_STREQ(text, std::strerror(ENOENT));
}

TEST_F(Platform, LengthBeyond4GiBIsNotWrapped) {
  ASSERT_EQ(chdir(dir.c_str()), 0);
  { std::ofstream(Path("big.log")); }
  std::filesystem::resize_file(Path("big.log"), 5ull << 30);
  ::Platform::File f;
  ASSERT_EQ(::Platform::FileOpenAppend("big.log", 7, f), 0);
  std::uint64_t length = 0;
  EXPECT_EQ(::Platform::FileLength(f, length), 0);
  EXPECT_EQ(length, 5ull << 30);
  ::Platform::FileClose(f);
}

TEST_F(Platform, CurrentDirectoryIsCutToItsCapacity) {
  std::string deep = dir + "/" + std::string(200, 'd');
  ASSERT_TRUE(std::filesystem::create_directory(deep));
  Child::Outcome r = Child::Run(
      [] {
        char s[128];
        ::Platform::CurrentDirectory(s, sizeof s);
        ::Platform::WriteConsole(::Platform::StdOut(), s, std::strlen(s));
      },
      deep);
  EXPECT_EQ(r.out, deep.substr(0, 127));
}

TEST_F(Platform, CommandLineWordsAreCutAndNumbered) {
  std::string long_word(300, 'w');
  char prog[] = "prog", empty[] = "", *lw = long_word.data();
  char* argv[] = {prog, empty, lw, nullptr};
  ::Platform::Start(3, argv);
  EXPECT_EQ(::Platform::ArgCount(), 2u);
  char s[256];
  ::Platform::ArgWord(0, s, sizeof s);
  EXPECT_EQ(std::string(s), std::filesystem::canonical("/proc/self/exe").string());
  ::Platform::ArgWord(1, s, sizeof s);
  EXPECT_EQ(s[0], '\0');
  ::Platform::ArgWord(2, s, sizeof s);
  EXPECT_EQ(std::string(s, sizeof s), long_word.substr(0, 256));
  ::Platform::ArgWord(3, s, sizeof s);
  EXPECT_EQ(s[0], '\0');
}

TEST_F(Platform, TimeAndCounter) {
  ::Platform::SystemTime t;
  ::Platform::GetSystemTime(t);
  EXPECT_GE(t.year, 2024);
  EXPECT_LE(t.milliseconds, 999);
  std::uint32_t a = ::Platform::TimeGetTime();
  std::uint32_t b = ::Platform::TimeGetTime();
  EXPECT_LT(b - a, 1000u);
  EXPECT_EQ(::Platform::TimeBeginPeriod(1), 0u);
  EXPECT_EQ(::Platform::TimeEndPeriod(1), 0u);
}

bool ReportCode(std::uint32_t ct) {
  char c = static_cast<char>('0' + ct);
  ::Platform::WriteConsole(::Platform::StdOut(), &c, 1);
  ::Platform::ExitProcess(0);
}

class PlatformSignals : public Child::InTempDir,
                        public ::testing::WithParamInterface<std::pair<int, char>> {};

TEST_P(PlatformSignals, ArriveAsConsoleControlEventsOnAThreadOfTheirOwn) {
  int sig = GetParam().first;
  Child::Outcome r = Child::Run(
      [sig] {
        if (!::Platform::SetConsoleCtrlHandler(ReportCode, true)) ::Platform::ExitProcess(1);
        kill(getpid(), sig);
        for (;;) pause();
      },
      dir, 10000);
  EXPECT_EQ(r.out, std::string(1, GetParam().second));
  EXPECT_EQ(r.status, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, PlatformSignals,
                         ::testing::Values(std::pair{SIGINT, '0'}, std::pair{SIGQUIT, '1'},
                                           std::pair{SIGHUP, '2'}, std::pair{SIGTERM, '6'}));

}  // namespace
