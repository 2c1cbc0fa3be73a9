/*
 * Checks the buffered text output: calls add to a pending line, and the line end sends it to the
 * fake console in one write. The format tests run in this process and take back what the fake
 * collected, so they share its output and clear it between checks. The exit test needs a child
 * process, since it reserves the console and leaves a thread writing for good.
 */
#include "process/IO.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "logging/SO.h"
#include "platform/FakePlatform.h"
#include "support/Child.h"

namespace {

class IOTest : public ::testing::Test {
 protected:
  void SetUp() override {
    IO::Init();
    Fake::Out().clear();
  }
  void TearDown() override {
    Fake::Out().clear();
    Fake::Err().clear();
  }
  // What was written since the last line end, ended and taken.
  static std::string Taken() {
    // The pending line reaches the fake only at its end, so one is added here and its two
    // characters are cut off again; text that was already ended keeps its own line end.
    IO::WrLn();
    std::string s = Fake::Out();
    Fake::Out().clear();
    return s.substr(0, s.size() - 2);
  }
};

TEST_F(IOTest, NumbersAreRightAlignedAndNeverCut) {
  IO::WrCard(0, 3);
  EXPECT_EQ(Taken(), "  0");
  IO::WrLngCard(1974958, 8);
  EXPECT_EQ(Taken(), " 1974958");
  // Ten digits in a field of 8: the width is a minimum, so the number runs over it.
  IO::WrLngCard(4294967295u, 8);
  EXPECT_EQ(Taken(), "4294967295");
  IO::WrLngHex(1, 1);
  EXPECT_EQ(Taken(), "1");
  IO::WrLngHex(0xBEEF, 6);
  EXPECT_EQ(Taken(), "  BEEF");
}

struct RealCase {
  double x;
  std::uint32_t p, w;
  std::string expected;
};

class IOReals : public IOTest, public ::testing::WithParamInterface<RealCase> {};

TEST_P(IOReals, FixedPointFormat) {
  const RealCase& c = GetParam();
  IO::WrFixLngReal(c.x, c.p, c.w);
  EXPECT_EQ(Taken(), c.expected);
}

TEST_P(IOReals, StringBufferFormatsTheSameAsFarAsItHolds) {
  const RealCase& c = GetParam();
  // The longest case, 0.25 with 1100 decimals, takes 1102 characters and fits in wide. In narrow
  // the same case stops at 16 characters, and n.l must then be 16 and not the full length.
  char wide[2048], narrow[16];
  SO::TBuffer b, n;
  SO::Init(b, wide);
  SO::Init(n, narrow);
  SO::WrFixLngReal(b, c.x, c.p, static_cast<std::int32_t>(c.w));
  SO::WrFixLngReal(n, c.x, c.p, static_cast<std::int32_t>(c.w));
  EXPECT_EQ(std::string(wide, b.l), c.expected);
  EXPECT_EQ(std::string(narrow, n.l), c.expected.substr(0, sizeof narrow));
}

INSTANTIATE_TEST_SUITE_P(
    Table, IOReals,
    ::testing::Values(RealCase{1973760.0, 1, 10, " 1973760.0"},
                      RealCase{(1974958 - 1973760.0) / 1973760.0, 6, 10, "  0.000607"},
                      RealCase{(1971604 - 1973760.0) / 1973760.0, 6, 10, " -0.001092"},
                      RealCase{1.0 / 3.0, 1, 10, "       0.3"},
                      RealCase{-1e-9, 6, 10, " -0.000000"}, RealCase{0.0, 6, 10, "  0.000000"},
                      RealCase{-0.0, 6, 10, "  0.000000"}, RealCase{1.75, 1, 1, "1.8"},
                      RealCase{1.25, 1, 1, "1.2"}, RealCase{0.0078125, 6, 1, "0.007812"},
                      RealCase{12345678901.5, 1, 10, "12345678901.5"}, RealCase{0.5, 0, 3, "  0"},
                      RealCase{0.25, 1100, 1, "0.25" + std::string(1098, '0')}));

TEST_F(IOTest, NoNumberIsCutHoweverWideOrLong) {
  IO::WrLngCard(7, 600);
  EXPECT_EQ(Taken(), std::string(599, ' ') + "7");
  IO::WrLngHex(0xAB, 513);
  EXPECT_EQ(Taken(), std::string(511, ' ') + "AB");
  IO::WrFixLngReal(-1e300, 2, 1);
  std::string huge = Taken();
  // One sign, 301 digits before the point, then the point and two decimals: 305 characters.
  EXPECT_EQ(huge.size(), 1 + 301 + 3u);
  EXPECT_TRUE(huge.starts_with("-10000000000000000525047602552044202487044685811081591549158541"))
      << huge;
  EXPECT_TRUE(huge.ends_with(".00"));
}

TEST_F(IOTest, EachLineGoesOutInOneWriteAtItsEnd) {
  // The fixture clears the output texts but not this list, so the checks count from its present
  // size.
  std::size_t before = Fake::ConsoleWrites().size();
  IO::WrCard(3, 3);
  IO::WrChar(' ');
  IO::WrStr(Types::Of("row"));
  EXPECT_EQ(Fake::ConsoleWrites().size(), before) << "nothing goes out before the line end";
  IO::WrLn();
  // The line end inside this text already sends the first line, so this call and ErrLn make one
  // write each.
  IO::ErrStr(Types::Of("Error: x\r\nTry it."));
  IO::ErrLn();
  std::vector<std::string> writes = Fake::ConsoleWrites();
  ASSERT_EQ(writes.size(), before + 3);
  EXPECT_EQ(writes[before], "  3 row\r\n");
  EXPECT_EQ(writes[before + 1], "Error: x\r\n");
  EXPECT_EQ(writes[before + 2], "Try it.\r\n");
}

TEST_F(IOTest, LinesOfTwoThreadsNeverInterleave) {
  auto rows = [](char c) {
    for (int i = 0; i < 2000; ++i) {
      // A row is a letter, six columns, a letter and the line end, ten characters in all. A piece
      // of the other thread's row would make columns 0 and 7 differ or shift the line end.
      IO::WrChar(c);
      IO::WrLngCard(static_cast<std::uint32_t>(i), 6);
      IO::WrChar(c);
      IO::WrLn();
    }
  };
  std::thread other(rows, 'b');
  rows('a');
  other.join();
  std::string out = Taken();
  std::size_t lines = 0;
  for (std::size_t at = 0; at < out.size(); at += 10, ++lines) {
    std::string line = out.substr(at, 10);
    ASSERT_EQ(line.size(), 10u);
    EXPECT_EQ(line[0], line[7]) << line;
    EXPECT_EQ(line.substr(8), "\r\n") << line;
  }
  EXPECT_EQ(lines, 4000u);
}

TEST_F(IOTest, LineEndIsCarriageReturnLineFeed) {
  IO::WrStr(Types::Of("ab"));
  IO::WrChar('c');
  IO::WrLn();
  EXPECT_EQ(Taken(), "abc\r\n");
  IO::ErrStr(Types::Of("e"));
  IO::ErrLn();
  EXPECT_EQ(Fake::Err(), "e\r\n");
}

class IOStop : public Child::InTempDir {};

// Nothing sets these back to false, so each of the 20 runs relies on starting in a fresh child.
std::atomic<bool> writing{false}, reserving{false};

bool StopIsOut() {
  for (const std::string& w : Fake::ConsoleWrites()) {
    if (w == "stop\r\n") return true;
  }
  return false;
}

// The exit sequence takes the console between two lines of another thread,
// never between one line's look at the console and its write: no line of
// that thread follows the sequence's own, even when the sequence begins
// while the line is on its way. The line is held on its way until the
// sequence waits for it, which it does reading the clock, or has gone past
// it and written its own line. The fake's clock stands still, so the
// sequence waits as long as it takes.
TEST_F(IOStop, NoLineOfAnotherThreadFollowsTheExitSequencesLine) {
  for (int k = 0; k < 20; ++k) {
    Child::Outcome r = Child::Run(
        [k] {
          IO::Init();
          // k % 7 + 1 moves the hold over the first seven writes: k = 0 holds the first, k = 6 the
          // seventh, k = 7 the first again.
          Fake::AtCall(Fake::Call::ConsoleWrite, k % 7 + 1, [] {
            writing = true;
            while (!reserving) std::this_thread::yield();
            std::uint64_t reads = Fake::ClockReads();
            while (Fake::ClockReads() == reads && !StopIsOut()) std::this_thread::yield();
          });
          std::thread([] {
            for (;;) {
              IO::WrStr(Types::Of("row"));
              IO::WrLn();
            }
          }).detach();
          while (!writing) std::this_thread::yield();
          // Set before Reserve because the held write goes on only after it; the other way round,
          // Reserve would wait for a write that waits for this flag.
          reserving = true;
          IO::Reserve();
          IO::WrStr(Types::Of("stop"));
          IO::WrLn();
        },
        dir);
    EXPECT_TRUE(r.out.ends_with("row\r\nstop\r\n"))
        << "run " << k << ": " << r.out.substr(r.out.size() > 40 ? r.out.size() - 40 : 0);
  }
}

}  // namespace
