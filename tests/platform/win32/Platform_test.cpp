#include "platform/Platform.h"

#include <gtest/gtest.h>
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/PlatformTest.h"
#include "support/Child.h"

namespace {

using PlatformTest::Open;
using PlatformTest::TextOf;

class PlatformTest : public Child::InTempDirAsCurrent {};

// Rotation renames and erases the log while other runs hold it open; their
// next lines go to the renamed file, and an erased file goes when its last
// holder closes it.
TEST_F(PlatformTest, OpenFilesCanBeRenamedAndErased) {
  ::Platform::File f;
  ASSERT_EQ(Open("a.log", f), 0);
  EXPECT_TRUE(::Platform::FileIsNamed(f, "a.log"));
  ASSERT_EQ(::Platform::FileRename("a.log", "a.lg1"), 0);
  EXPECT_FALSE(::Platform::FileIsNamed(f, "a.log"));
  EXPECT_EQ(::Platform::FileWrite(f, "late\r\n", 6), 0);
  EXPECT_EQ(Child::ReadFile(Path("a.lg1")), "late\r\n");
  ::Platform::File g;
  ASSERT_EQ(Open("a.log", g), 0);
  EXPECT_TRUE(::Platform::FileIsNamed(g, "a.log"));
  EXPECT_FALSE(::Platform::FileIsNamed(f, "a.log")) << "a new file under the old name";
  EXPECT_EQ(::Platform::FileErase("a.lg1"), 0);
  EXPECT_EQ(::Platform::FileClose(f), 0);
  EXPECT_FALSE(::Platform::FileExists("a.lg1"));
  EXPECT_EQ(::Platform::FileClose(g), 0);
}

// Windows refuses a read of bytes that another handle holds locked, so the
// runs' lock lies beyond any byte a file can hold: a reader may take every
// byte up to there while a run holds its lock.
TEST_F(PlatformTest, FileLockHoldsNoByteOfTheFile) {
  ::Platform::File f;
  ASSERT_EQ(Open("a.log", f), 0);
  ASSERT_EQ(::Platform::FileLock(f, 0), 0);
  HANDLE reader = ::CreateFileA(Path("a.log").c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  OVERLAPPED at{};
  EXPECT_TRUE(::LockFileEx(reader, LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, 0x7FFFFFFF, &at))
      << ::GetLastError();
  ::CloseHandle(reader);
  EXPECT_EQ(::Platform::FileUnlock(f), 0);
  ::Platform::FileClose(f);
}

TEST_F(PlatformTest, FailuresGiveTheSystemsNumberAndItsTextOnOneLine) {
  ::Platform::File f;
  EXPECT_EQ(::Platform::FileErase("none"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(::Platform::FileRename("none", "x"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(Open("no\\such\\dir.log", f), ERROR_PATH_NOT_FOUND);
  std::ofstream(Path("x"), std::ios::binary) << "x";
  std::ofstream(Path("y"), std::ios::binary) << "y";
  EXPECT_EQ(::Platform::FileRename("x", "y"), ERROR_ALREADY_EXISTS)
      << "rotation never replaces a file it did not move away";
  for (int error : {ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED,
                    ERROR_NOT_ENOUGH_MEMORY, ERROR_DISK_FULL}) {
    std::string text = TextOf(error);
    EXPECT_FALSE(text.empty()) << error;
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << text;
    EXPECT_NE(text.back(), ' ') << text;
  }
  EXPECT_EQ(::Platform::OutOfMemoryError(), ERROR_NOT_ENOUGH_MEMORY);
  char cut[8];
  ::Platform::ErrorText(ERROR_FILE_NOT_FOUND, cut, sizeof cut);
  EXPECT_EQ(std::strlen(cut), sizeof cut - 1);
}

TEST_F(PlatformTest, OnlyRegularFilesAreOpened) {
  ::Platform::File f;
  std::filesystem::create_directory(Path("sub"));
  EXPECT_EQ(Open("sub", f), ERROR_ACCESS_DENIED);
  int device = Open("NUL", f);
  EXPECT_EQ(TextOf(device), "not a regular file");
  EXPECT_EQ(f, ::Platform::NoFile());
}

// Word 0 is the program file's full path, whatever the command line called
// it; the arguments are the words that the C runtime's own splitting of the
// same command line gives.
TEST_F(PlatformTest, CommandLineWordsComeFromTheProcessCommandLine) {
  ::Platform::Start(0, nullptr);
  char s[1024];
  std::size_t n = ::Platform::ArgWord(0, s, sizeof s);
  std::filesystem::path program(std::string(s, n));
  EXPECT_TRUE(program.is_absolute()) << program;
  EXPECT_TRUE(std::filesystem::exists(program)) << program;
  EXPECT_EQ(program.filename(), std::filesystem::path(__argv[0]).filename());
  ASSERT_EQ(::Platform::ArgCount() + 1, static_cast<std::uint32_t>(__argc));
  for (std::uint32_t i = 1; i <= ::Platform::ArgCount(); ++i) {
    n = ::Platform::ArgWord(i, s, sizeof s);
    EXPECT_EQ(std::string(s, n), __argv[i]);
  }
  EXPECT_EQ(::Platform::ArgWord(::Platform::ArgCount() + 1, s, sizeof s), 0u);
  EXPECT_EQ(s[0], '\0');
}

TEST_F(PlatformTest, CurrentDirectoryHasItsDriveAndIsCutToItsCapacity) {
  char s[1024];
  ::Platform::CurrentDirectory(s, sizeof s);
  EXPECT_EQ(std::filesystem::path(s), std::filesystem::current_path());
  EXPECT_EQ(std::string(s).substr(1, 2), ":\\") << s;
  char cut[4];
  ::Platform::CurrentDirectory(cut, sizeof cut);
  EXPECT_EQ(std::string(cut), std::string(s, 3));
}

std::atomic<int> received{99};
std::atomic<DWORD> receivedOn{0};

bool Record(::Platform::ConsoleEvent event) {
  received = static_cast<int>(event);
  receivedOn = ::GetCurrentThreadId();
  return true;
}

// Each event, as the system's control dispatch delivers it, reaches the
// handler as its kind on a thread of its own.
TEST(PlatformConsoleEvents, ReachTheHandlerAsTheirKindOnAThreadOfTheirOwn) {
  ASSERT_TRUE(::Platform::WatchConsoleEvents(Record));
  EXPECT_FALSE(::Platform::WatchConsoleEvents(Record)) << "one handler";
  auto dispatch = reinterpret_cast<LPTHREAD_START_ROUTINE>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleA("kernel32.dll"), "CtrlRoutine")));
  ASSERT_NE(dispatch, nullptr);
  using ::Platform::ConsoleEvent;
  for (auto [type, event] : {std::pair{CTRL_C_EVENT, ConsoleEvent::Interrupt},
                             std::pair{CTRL_BREAK_EVENT, ConsoleEvent::Break},
                             std::pair{CTRL_CLOSE_EVENT, ConsoleEvent::Close},
                             std::pair{CTRL_LOGOFF_EVENT, ConsoleEvent::Logoff},
                             std::pair{CTRL_SHUTDOWN_EVENT, ConsoleEvent::Shutdown}}) {
    HANDLE t = ::CreateThread(nullptr, 0, dispatch,
                              reinterpret_cast<void*>(static_cast<ULONG_PTR>(type)), 0, nullptr);
    ASSERT_NE(t, nullptr);
    ::WaitForSingleObject(t, INFINITE);
    ::CloseHandle(t);
    EXPECT_EQ(received, static_cast<int>(event));
    EXPECT_NE(receivedOn, ::GetCurrentThreadId());
  }
}

}  // namespace
