/*
 * Checks what the platform layer gives on a POSIX system: errno values as error numbers, which
 * files it agrees to open, file identity after a rename, standard descriptors, long directory
 * paths, argument words and signals. The file tests run in the test process itself, after a chdir
 * into the fixture's directory. Tests that close standard streams, depend on a special current
 * directory or end by a signal run their body in a child process and judge it by its output and
 * exit status, so that none of this reaches the next test.
 */
#include "platform/Platform.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/PlatformTest.h"
#include "support/Child.h"

namespace {

using PlatformTest::Open;

class PlatformTest : public Child::InTempDir {};

TEST_F(PlatformTest, FilesAreWrittenByteForByteAndAppended) {
  // The layer is given relative names while Path() names files in the fixture's directory, so both
  // mean the same file only after this chdir.
  ASSERT_EQ(chdir(dir.c_str()), 0);
  ::Platform::File f;
  ASSERT_EQ(Open("a.log", f), 0);
  EXPECT_EQ(::Platform::FileWrite(f, "x\r\n", 3), 0);
  EXPECT_EQ(::Platform::FileClose(f), 0);
  ASSERT_EQ(::Platform::FileOpenAppend("a.log", f), 0);
  EXPECT_EQ(::Platform::FileWrite(f, "yz", 2), 0);
  std::uint64_t length = 0;
  EXPECT_EQ(::Platform::FileLength(f, length), 0);
  // 3 bytes from the first opening and 2 from the second; an opening that emptied the file would
  // give 2.
  EXPECT_EQ(length, 5u);
  EXPECT_EQ(::Platform::FileClose(f), 0);
  EXPECT_EQ(Child::ReadFile(Path("a.log")), "x\r\nyz");
  EXPECT_EQ(::Platform::FileRename("a.log", "b.log"), 0);
  EXPECT_FALSE(::Platform::FileExists("a.log"));
  EXPECT_TRUE(::Platform::FileExists("b.log"));
  EXPECT_EQ(::Platform::FileErase("b.log"), 0);
  EXPECT_FALSE(::Platform::FileExists("b.log"));
}

TEST_F(PlatformTest, FailuresGiveTheSystemErrorNumber) {
  ASSERT_EQ(chdir(dir.c_str()), 0);
  ::Platform::File f;
  EXPECT_EQ(::Platform::FileErase("none"), ENOENT);
  EXPECT_EQ(::Platform::FileRename("none", "x"), ENOENT);
  EXPECT_EQ(Open("no/such/dir.log", f), ENOENT);
  char text[64];
  ::Platform::ErrorText(ENOENT, text, sizeof text);
  EXPECT_STREQ(text, std::strerror(ENOENT));
}

TEST_F(PlatformTest, OpeningNeverEmptiesAndRefusesWhatIsNotARegularFile) {
  ASSERT_EQ(chdir(dir.c_str()), 0);
  std::ofstream(Path("kept.log"), std::ios::binary) << "kept\r\n";
  ::Platform::File f;
  ASSERT_EQ(Open("kept.log", f), 0);
  EXPECT_EQ(::Platform::FileWrite(f, "more\r\n", 6), 0);
  char tail[8] = {};
  std::size_t got = 0;
  // The file holds 6 + 6 = 12 bytes, so reading from offset 4 yields exactly the 8 that tail can
  // take, across both the old and the new text.
  EXPECT_EQ(::Platform::FileReadAt(f, 4, tail, sizeof tail, got), 0);
  EXPECT_EQ(std::string(tail, got), "\r\nmore\r\n");
  ::Platform::FileClose(f);
  EXPECT_EQ(Child::ReadFile(Path("kept.log")), "kept\r\nmore\r\n");
  // A plain blocking open of a FIFO for writing waits until a reader comes, and none does here, so
  // the refusal must not depend on such an open returning.
  ASSERT_EQ(mkfifo("fifo.log", 0644), 0);
  int refused = Open("fifo.log", f);
  EXPECT_NE(refused, 0);
  char text[64];
  ::Platform::ErrorText(refused, text, sizeof text);
  EXPECT_STREQ(text, "not a regular file");
  ASSERT_TRUE(std::filesystem::create_directory(Path("dir.log")));
  EXPECT_EQ(Open("dir.log", f), EISDIR);
}

TEST_F(PlatformTest, FileKnowsWhetherItIsStillTheNamedOne) {
  ASSERT_EQ(chdir(dir.c_str()), 0);
  ::Platform::File f;
  ASSERT_EQ(Open("a.log", f), 0);
  EXPECT_TRUE(::Platform::FileIsNamed(f, "a.log"));
  ASSERT_EQ(::Platform::FileRename("a.log", "b.log"), 0);
  EXPECT_FALSE(::Platform::FileIsNamed(f, "a.log"));
  EXPECT_TRUE(::Platform::FileIsNamed(f, "b.log"));
  ::Platform::File g;
  ASSERT_EQ(Open("a.log", g), 0);
  // The name a.log exists again but now belongs to g's file, so the answer has to come from
  // comparing the files, not from finding the name.
  EXPECT_FALSE(::Platform::FileIsNamed(f, "a.log"));
  ::Platform::FileClose(f);
  ::Platform::FileClose(g);
}

TEST_F(PlatformTest, StreamsTheProcessLacksAreOpenedOnTheNullDevice) {
  Child::Outcome r = Child::Run(
      [] {
        // POSIX hands out the lowest free descriptor. With 0 and 2 closed, the log would get 0
        // unless Start filled the gaps first, and a later file could become standard error. The
        // child's status tells the cases apart: 1 if the log can't be opened, 2 if it landed on a
        // standard descriptor.
        close(STDIN_FILENO);
        close(STDERR_FILENO);
        ::Platform::Start(0, nullptr);
        ::Platform::File f;
        if (::Platform::FileOpenAppend("x.log", f) != 0) ::Platform::Exit(1);
        ::Platform::Exit(f > STDERR_FILENO ? 0 : 2);
      },
      dir);
  EXPECT_EQ(r.status, 0);
}

TEST_F(PlatformTest, CurrentDirectoryIsCutToItsCapacity) {
  std::string deep = dir + "/" + std::string(200, 'd');
  ASSERT_TRUE(std::filesystem::create_directory(deep));
  Child::Outcome r = Child::Run(
      [] {
        char s[128];
        ::Platform::CurrentDirectory(s, sizeof s);
        ::Platform::ConsoleWrite(::Platform::StdOut(), s, std::strlen(s));
      },
      deep);
  // One of the 128 bytes goes to the terminator, which leaves 127 characters of the path.
  EXPECT_EQ(r.out, deep.substr(0, 127));
}

TEST_F(PlatformTest, DirectoryDeeperThanThePathLimitIsFoundAndCut) {
  const std::string name(250, 'd');
  const int depth = 20;  // over 5000 characters
  Child::Outcome r = Child::Run(
      [&name] {
        // Each level is made and entered by its short relative name, as a full path to the deepest
        // ones would be too long for a system call. 20 levels of 251 characters, slash included,
        // add 5020, which is beyond Linux's PATH_MAX of 4096.
        for (int k = 0; k < depth; ++k) {
          if (mkdir(name.c_str(), 0755) != 0 || chdir(name.c_str()) != 0) _exit(121);
        }
        char s[128];
        ::Platform::CurrentDirectory(s, sizeof s);
        ::Platform::ConsoleWrite(::Platform::StdOut(), s, std::strlen(s));
        // The smallest real path fits exactly: one slash and the terminator.
        char root[2];
        ASSERT_EQ(chdir("/"), 0);
        ::Platform::CurrentDirectory(root, sizeof root);
        ::Platform::ConsoleWrite(::Platform::StdOut(), root, std::strlen(root));
      },
      dir);
  EXPECT_EQ(std::system(("rm -rf '" + dir + "/" + name + "'").c_str()), 0);
  EXPECT_EQ(r.out, (dir + "/" + name).substr(0, 127) + "/");
}

TEST_F(PlatformTest, CommandLineWordsAreCutAndNumbered) {
  std::string long_word(300, 'w');
  char prog[] = "prog", empty[] = "", *lw = long_word.data();
  char* argv[] = {prog, empty, lw, nullptr};
  ::Platform::Start(3, argv);
  EXPECT_EQ(::Platform::ArgCount(), 2u);
  char s[256];
  ::Platform::ArgWord(0, s, sizeof s);
  // Word 0 is the running program's real path, not the "prog" passed in argv.
  EXPECT_EQ(std::string(s), std::filesystem::canonical("/proc/self/exe").string());
  ::Platform::ArgWord(1, s, sizeof s);
  EXPECT_EQ(s[0], '\0');
  ::Platform::ArgWord(2, s, sizeof s);
  // A word of 300 characters fills all 256 bytes and leaves no room for a terminator, so s must
  // not be read as a C string here. CurrentDirectory, by contrast, gives up its last character for
  // one.
  EXPECT_EQ(std::string(s, sizeof s), long_word.substr(0, 256));
  ::Platform::ArgWord(3, s, sizeof s);
  EXPECT_EQ(s[0], '\0');
}

// Before a handler is installed, a held signal's default action waits for
// the release.
TEST_F(PlatformTest, HeldConsoleEventsArePutOffUntilReleased) {
  for (int sig : {SIGINT, SIGQUIT, SIGHUP, SIGTERM}) {
    Child::Outcome r = Child::Run(
        [sig] {
          ::Platform::HoldConsoleEvents();
          kill(getpid(), sig);
          ::Platform::ConsoleWrite(::Platform::StdOut(), "held ", 5);
          ::Platform::ReleaseConsoleEvents();
          ::Platform::ConsoleWrite(::Platform::StdOut(), "released", 8);
        },
        dir, 10000);
    // The signal is pending while held, so "held " still gets out; the release then lets it end
    // the child before "released" is written. For SIGINT, number 2, the status is 130.
    EXPECT_EQ(r.out, "held ") << sig;
    EXPECT_EQ(r.status, 128 + sig);
  }
}

// Writes the event's enum value as one digit, which works for values 0 to 9. Exit ends the
// process, so no value is returned.
bool ReportEvent(::Platform::ConsoleEvent event) {
  char c = static_cast<char>('0' + static_cast<int>(event));
  ::Platform::ConsoleWrite(::Platform::StdOut(), &c, 1);
  ::Platform::Exit(0);
}

class PlatformSignals : public Child::InTempDir,
                        public ::testing::WithParamInterface<std::pair<int, char>> {};

TEST_P(PlatformSignals, ArriveAsConsoleEventsOnAThreadOfTheirOwn) {
  int sig = GetParam().first;
  Child::Outcome r = Child::Run(
      [sig] {
        if (!::Platform::WatchConsoleEvents(ReportEvent)) ::Platform::Exit(1);
        kill(getpid(), sig);
        // The main thread never finishes by itself, so a status of 0 can only come from
        // ReportEvent's Exit. The loop is needed because pause returns once a signal handler has
        // run.
        for (;;) pause();
      },
      dir, 10000);
  EXPECT_EQ(r.out, std::string(1, GetParam().second));
  EXPECT_EQ(r.status, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, PlatformSignals,
                         ::testing::Values(std::pair{SIGINT, '0'}, std::pair{SIGQUIT, '1'},
                                           std::pair{SIGHUP, '2'}, std::pair{SIGTERM, '4'}));

}  // namespace
