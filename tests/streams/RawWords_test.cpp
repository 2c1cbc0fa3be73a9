#include "streams/RawWords.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "logging/LogFile.h"
#include "platform/FakePlatform.h"
#include "process/Console.h"
#include "process/Exit.h"
#include "support/Child.h"

namespace {

class RawWordsTest : public Child::InTempDir {};

Options EmitOf(std::uint64_t probes) {
  Options o;
  o.mode = Mode::Emit;
  o.probesGiven = probes != 0;
  o.probes = static_cast<std::uint32_t>(probes);
  return o;
}

// The reader goes in the third block, which the stream took 11 bytes of:
// the words counted are the whole words taken.
TEST_F(RawWordsTest, AStreamWithoutEndStopsWhenTheReaderHasGone) {
  Child::Outcome r = Child::Run(
      [] {
        LogFile::Open();
        Fake::ShortWrite(3, 11, Platform::kReaderGone, Fake::Call::StreamWrite);
        RawWords::Emit(EmitOf(0), LaggedFibonacci::Seeded(LaggedFibonacci::kRunSeed));
      },
      dir);
  EXPECT_EQ(r.out.size(), 2u * 2 * 65536 + 11) << "two blocks and a part went out";
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(
      Child::ReadFile(Path("dicer.log"))
          .find(" 00000003 M emit: 131077 words written, then the reader stopped reading\r\n"),
      std::string::npos);
}

// Standard output that takes no more (a full disk) is no end of the
// stream: the run stops with its report, on standard error, as standard
// output carries the words alone.
TEST_F(RawWordsTest, AStreamThatStandardOutputDoesNotTakeEndsTheRun) {
  Child::Outcome r = Child::Run(
      [] {
        Exit::Run([] {
          Console::KeepOutputForData();
          Fake::FailNth(Fake::Call::StreamWrite, 2, ENOSPC);
          RawWords::Emit(EmitOf(200000), LaggedFibonacci::Seeded(LaggedFibonacci::kRunSeed));
          Exit::SetReturnCode(0);
        });
      },
      dir);
  EXPECT_EQ(r.out.size(), 2u * 65536);
  EXPECT_EQ(r.err, "\r\n#RTS: unhandled exception #" + std::to_string(ENOSPC) +
                       ": write standard output: error " + std::to_string(ENOSPC) + "\r\n");
  EXPECT_EQ(r.status, 255);
}

// A word's draw in the whole sequence, in decimal, across every carry and
// past 2^64 - 1.
TEST(DrawOf, AddsInDecimalAcrossEveryCarry) {
  struct Case {
    std::uint64_t skip, k;
    const char* draw;
  };
  for (const Case& c :
       {Case{0, 1, "1"}, Case{99, 1, "100"}, Case{999, 1, "1000"}, Case{5, 4, "9"},
        Case{0, 18446744073709551615u, "18446744073709551615"},
        Case{18446744073709551615u, 1, "18446744073709551616"},
        Case{18446744073709551615u, 18446744073709551615u, "36893488147419103230"}}) {
    EXPECT_EQ(RawWords::DrawOf(c.skip, c.k).View(), c.draw) << c.skip << " + " << c.k;
  }
}

TEST(RawWordsEmit, ACountOfWordsIsWrittenExactly) {
  Fake::Scope fake;
  RawWords::Emit(EmitOf(65537), LaggedFibonacci::Seeded(LaggedFibonacci::kRunSeed));
  ASSERT_EQ(Fake::Out().size(), 2u * 65537);
  EXPECT_EQ(Fake::Out().substr(0, 4), "\xeb\x21\x44\x7d");
}

}  // namespace
