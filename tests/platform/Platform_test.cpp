// What every platform layer gives alike, run against the layer it is built
// with.
#include "platform/Platform.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/PlatformTest.h"
#include "support/Child.h"

namespace {

using PlatformTest::Open;
using PlatformTest::TextOf;

class PlatformLayer : public Child::InTempDirAsCurrent {};

// Two runs append to one log through handles of their own; every byte goes
// to the end as it was given, with no line end translated.
TEST_F(PlatformLayer, EveryHandleAppendsByteForByte) {
  std::ofstream(Path("a.log"), std::ios::binary) << "kept\n";
  ::Platform::File f, g;
  ASSERT_EQ(Open("a.log", f), 0);
  ASSERT_EQ(Open("a.log", g), 0);
  EXPECT_EQ(::Platform::FileWrite(f, "x\r\n", 3), 0);
  EXPECT_EQ(::Platform::FileWrite(g, "y\n", 2), 0);
  EXPECT_EQ(::Platform::FileWrite(f, "z", 1), 0);
  std::uint64_t length = 0;
  EXPECT_EQ(::Platform::FileLength(g, length), 0);
  EXPECT_EQ(length, 11u);
  char head[4];
  std::size_t got = 0;
  EXPECT_EQ(::Platform::FileReadAt(g, 5, head, sizeof head, got), 0);
  EXPECT_EQ(std::string(head, got), "x\r\ny");
  EXPECT_EQ(::Platform::FileReadAt(g, 11, head, sizeof head, got), 0);
  EXPECT_EQ(got, 0u) << "reading at the end is no error";
  EXPECT_EQ(::Platform::FileClose(f), 0);
  EXPECT_EQ(::Platform::FileClose(g), 0);
  EXPECT_EQ(Child::ReadFile(Path("a.log")), "kept\nx\r\ny\nz");
}

// A write's fragment is cut off through the appending handle itself, and
// the next write goes to the new end.
TEST_F(PlatformLayer, FileTruncateCutsBackToALengthAndAppendingGoesOn) {
  std::ofstream(Path("a.log"), std::ios::binary) << "kept\r\nfragm";
  ::Platform::File f;
  ASSERT_EQ(Open("a.log", f), 0);
  EXPECT_EQ(::Platform::FileTruncate(f, 6), 0);
  std::uint64_t length = 0;
  EXPECT_EQ(::Platform::FileLength(f, length), 0);
  EXPECT_EQ(length, 6u);
  EXPECT_EQ(::Platform::FileWrite(f, "next\r\n", 6), 0);
  EXPECT_EQ(::Platform::FileClose(f), 0);
  EXPECT_EQ(Child::ReadFile(Path("a.log")), "kept\r\nnext\r\n");
}

TEST_F(PlatformLayer, FileLockExcludesEveryOtherHandleForABoundedWait) {
  ::Platform::File f, g;
  ASSERT_EQ(Open("a.log", f), 0);
  ASSERT_EQ(Open("a.log", g), 0);
  ASSERT_EQ(::Platform::FileLock(f, 0), 0);
  auto start = std::chrono::steady_clock::now();
  int refused = ::Platform::FileLock(g, 50);
  auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(TextOf(refused), "held locked by another process");
  EXPECT_GE(waited, std::chrono::milliseconds(45));
  EXPECT_LT(waited, std::chrono::seconds(10));
  // A holder that waits, or that asks once the lock is free, gets it.
  std::atomic<bool> taken{false};
  std::thread other([&] {
    EXPECT_EQ(::Platform::FileLock(g, 60000), 0);
    taken = true;
    EXPECT_EQ(::Platform::FileUnlock(g), 0);
  });
  EXPECT_EQ(::Platform::FileUnlock(f), 0);
  other.join();
  EXPECT_TRUE(taken);
  ::Platform::FileClose(f);
  ::Platform::FileClose(g);
}

// The lock orders the runs' writes and nothing else: while a run holds it,
// any reader reads the whole log, and so does the run's own other handle.
TEST_F(PlatformLayer, FileLockLeavesTheFileToReaders) {
  std::ofstream(Path("a.log"), std::ios::binary) << "kept\r\n";
  ::Platform::File f, g;
  ASSERT_EQ(Open("a.log", f), 0);
  ASSERT_EQ(Open("a.log", g), 0);
  ASSERT_EQ(::Platform::FileLock(f, 0), 0);
  EXPECT_EQ(::Platform::FileWrite(f, "line\r\n", 6), 0);
  EXPECT_EQ(Child::ReadFile(Path("a.log")), "kept\r\nline\r\n");
  char all[12];
  std::size_t got = 0;
  EXPECT_EQ(::Platform::FileReadAt(g, 0, all, sizeof all, got), 0);
  EXPECT_EQ(std::string(all, got), "kept\r\nline\r\n");
  EXPECT_EQ(::Platform::FileUnlock(f), 0);
  ::Platform::FileClose(f);
  ::Platform::FileClose(g);
}

TEST_F(PlatformLayer, LengthAndReadingBeyond4GiBAreNotWrapped) {
  std::ofstream(Path("big.log"), std::ios::binary) << "head";
  std::filesystem::resize_file(Path("big.log"), 5ull << 30);
  { std::ofstream(Path("big.log"), std::ios::binary | std::ios::app) << "tail"; }
  ::Platform::File f;
  ASSERT_EQ(Open("big.log", f), 0);
  std::uint64_t length = 0;
  EXPECT_EQ(::Platform::FileLength(f, length), 0);
  EXPECT_EQ(length, (5ull << 30) + 4);
  char s[8];
  std::size_t got = 0;
  EXPECT_EQ(::Platform::FileReadAt(f, 5ull << 30, s, sizeof s, got), 0);
  EXPECT_EQ(std::string(s, got), "tail");
  ::Platform::FileClose(f);
}

// What is left to read counts from where reading stands, as for a
// standard input that another program has read from first.
TEST_F(PlatformLayer, TheLengthLeftCountsFromWhereReadingStands) {
  std::ofstream(Path("words.bin"), std::ios::binary) << "0123456789";
  ::Platform::File f;
  std::string name = Path("words.bin");
  ASSERT_EQ(::Platform::FileOpenRead(name, f), 0);
  std::uint64_t left = 0;
  EXPECT_EQ(::Platform::FileLengthLeft(f, left), 0);
  EXPECT_EQ(left, 10u);
  char s[3];
  std::size_t got = 0;
  ASSERT_EQ(::Platform::FileRead(f, s, sizeof s, got), 0);
  ASSERT_EQ(got, 3u);
  EXPECT_EQ(::Platform::FileLengthLeft(f, left), 0);
  EXPECT_EQ(left, 7u);
  ::Platform::FileClose(f);
}

TEST_F(PlatformLayer, TimeAndCounter) {
  ::Platform::UtcTime t;
  ::Platform::UtcNow(t);
  std::time_t now = std::time(nullptr);
  std::tm utc = *std::gmtime(&now);
  EXPECT_EQ(t.year, utc.tm_year + 1900);
  EXPECT_LE(t.milliseconds, 999);
  EXPECT_TRUE(::Platform::BeginFinePeriod());
  std::uint32_t a = ::Platform::MonotonicMs();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  std::uint32_t b = ::Platform::MonotonicMs();
  EXPECT_GE(b - a, 19u);
  EXPECT_LT(b - a, 10000u);
  EXPECT_TRUE(::Platform::EndFinePeriod());
  EXPECT_GE(::Platform::ProcessorCount(), 1u);
  EXPECT_LE(::Platform::ProcessorCount(), std::thread::hardware_concurrency());
}

}  // namespace
