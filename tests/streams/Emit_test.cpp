#include "streams/Emit.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "platform/FakePlatform.h"

namespace {

namespace LF = LaggedFibonacci;

std::string Ended(const Expected<Emit::Emitted>& e) {
  if (e.Refused()) return std::string(e.Why());
  return std::to_string(e->words) + (e->readerStopped ? " stopped" : "") +
         (e->failed != 0 ? " failed " + std::to_string(e->failed) : "");
}

// The reader goes in the third block, which the stream took 11 bytes of:
// the words counted are the whole words taken.
TEST(Emit, AStreamWithoutEndStopsWhenTheReaderHasGone) {
  Fake::Scope fake;
  Fake::ShortWrite(3, 11, Platform::kReaderGone, Fake::Call::StreamWrite);
  EXPECT_EQ(Ended(Emit::Stream(LF::Seeded(LF::kRunSeed), WordFormat::U16le, std::nullopt)),
            "131077 stopped");
  EXPECT_EQ(Fake::Out().size(), 2u * 2 * 65536 + 11) << "two blocks and a part went out";
}

// Standard output that takes no more (a full disk) is no end of the
// stream: what it took is counted and the error returned.
TEST(Emit, AStreamThatStandardOutputDoesNotTakeEnds) {
  Fake::Scope fake;
  Fake::FailNth(Fake::Call::StreamWrite, 2, ENOSPC);
  EXPECT_EQ(Ended(Emit::Stream(LF::Seeded(LF::kRunSeed), WordFormat::U16le, 200000)),
            "65536 failed " + std::to_string(ENOSPC));
  EXPECT_EQ(Fake::Out().size(), 2u * 65536);
}

TEST(Emit, ACountOfWordsIsWrittenExactly) {
  Fake::Scope fake;
  EXPECT_EQ(Ended(Emit::Stream(LF::Seeded(LF::kRunSeed), WordFormat::U16le, 65537)), "65537");
  ASSERT_EQ(Fake::Out().size(), 2u * 65537);
  EXPECT_EQ(Fake::Out().substr(0, 4), "\xeb\x21\x44\x7d");
}

}  // namespace
