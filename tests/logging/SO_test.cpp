/*
 * Checks the writers that append text and numbers to a buffer over a caller's array: alignment,
 * padding, marking of texts too wide, and what happens when the room runs out. Init ties a buffer
 * to an array, each write goes on where the last one ended, and Clear empties the buffer for the
 * next text. Settings made on the buffer act on later writes until they are changed, so the order
 * of settings and writes matters in these tests.
 */
#include "logging/SO.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Types::Of;

// The buffer's text, taken by its length (a full buffer holds no NUL).
std::string TextOf(const SO::TBuffer& b) { return std::string(b.s, b.l); }

// 5 + 3 + 4 characters fill the array exactly and leave no place for a NUL, so the result is read
// by its length and not as a C string.
TEST(SO, FileNameFillsTwelveCharactersWithoutNul) {
  char a[12];
  SO::TBuffer b;
  SO::Init(b, a);
  SO::WrStr(b, Of("dicer"));
  b.c.p = '0';
  SO::WrCard(b, 3, 3);
  SO::WrStr(b, Of(".log"));
  EXPECT_EQ(b.l, 12u);
  EXPECT_EQ(std::string(a, 12), "dicer003.log");
  SO::WrChar(b, 'x');
  EXPECT_EQ(b.l, 12u) << "a full buffer drops further characters";
}

// One number and its expected text. A positive width aligns right and a negative one left: 42 in 5
// gives three blanks first, in -5 three blanks last. The width is a minimum, so 4294967295 in
// width 3 keeps its ten digits.
struct NumberCase {
  std::uint32_t x;
  std::int32_t w;
  char pad;
  bool hex;
  const char* expected;
};

class SONumbers : public ::testing::TestWithParam<NumberCase> {};

TEST_P(SONumbers, AreAlignedAndPadded) {
  const NumberCase& c = GetParam();
  char a[32];
  SO::TBuffer b;
  SO::Init(b, a);
  b.c.p = c.pad;
  if (c.hex) {
    SO::WrLngHex(b, c.x, c.w);
  } else {
    SO::WrLngCard(b, c.x, c.w);
  }
  EXPECT_EQ(TextOf(b), c.expected);
  // The longest expected text has 10 characters in an array of 32, so there is room for the NUL in
  // each case.
  EXPECT_EQ(a[b.l], '\0');
}

INSTANTIATE_TEST_SUITE_P(Table, SONumbers,
                         ::testing::Values(NumberCase{0, 0, ' ', false, "0"},
                                           NumberCase{42, 5, ' ', false, "   42"},
                                           NumberCase{42, -5, ' ', false, "42   "},
                                           NumberCase{4294967295u, 3, ' ', false, "4294967295"},
                                           NumberCase{7, 4, '0', false, "0007"},
                                           NumberCase{0xABCDEF, 8, '0', true, "00ABCDEF"},
                                           NumberCase{0xABCDEF, 8, ' ', true, "  ABCDEF"},
                                           NumberCase{0xFFFFFFFF, 8, '0', true, "FFFFFFFF"},
                                           NumberCase{0, 1, ' ', true, "0"},
                                           NumberCase{0x1A2F3, 8, ' ', true, "   1A2F3"}));

TEST(SO, StringsAlignLeftAndRightWithTheirPads) {
  char a[32];
  SO::TBuffer b;
  SO::Init(b, a);
  b.c.s = '.';
  SO::WrStrAdj(b, Of("Log"), -8);
  EXPECT_EQ(TextOf(b), "Log.....");
  SO::Clear(b);
  // The '.' set before is still in place, yet the right-aligned text is filled with '_': the two
  // sides take their pads from separate settings.
  b.c.p = '_';
  SO::WrStrAdj(b, Of("Log"), 8);
  EXPECT_EQ(TextOf(b), "_____Log");
}

// Without marking, a text wider than its field is written whole. With it, the field is filled with
// question marks, four for -4, as the sign does not count towards the width.
TEST(SO, OverflowMarkingReplacesAWideTextByQuestionMarks) {
  char a[32];
  SO::TBuffer b;
  SO::Init(b, a);
  SO::WrStrAdj(b, Of("abcdef"), 4);
  EXPECT_EQ(TextOf(b), "abcdef");
  SO::Clear(b);
  b.c.c = true;
  SO::WrStrAdj(b, Of("abcdef"), -4);
  EXPECT_EQ(TextOf(b), "????");
  SO::Clear(b);
  SO::WrStrAdj(b, Of("abc"), 0);
  EXPECT_EQ(TextOf(b), "") << "width 0 with marking writes nothing";
  // No Clear is needed before this write, since the marked one of width 0 left the buffer empty.
  b.c.c = false;
  SO::WrStrAdj(b, Of("abc"), 0);
  EXPECT_EQ(TextOf(b), "abc");
}

// Three letters leave one place for the two characters of the line end: the carriage return takes
// it and the line feed is dropped.
TEST(SO, LineEndInTheLastPlaceKeepsOnlyTheCarriageReturn) {
  char a[4];
  SO::TBuffer b;
  SO::Init(b, a);
  SO::WrStr(b, Of("abc"));
  SO::WrLn(b);
  EXPECT_EQ(b.l, 4u);
  EXPECT_EQ(std::string(a, 4), "abc\r");
}

TEST(SO, TextWithoutNulIsTakenWholeAsFarAsItFits) {
  const char word[5] = {'h', 'e', 'l', 'l', 'o'};
  char a[4];
  SO::TBuffer b;
  SO::Init(b, a);
  SO::WrStr(b, Types::Text{word, sizeof word});
  EXPECT_EQ(std::string(a, b.l), "hell");
  char c[8];
  // The same buffer is tied to a larger array and starts empty again, so the five letters now fit.
  SO::Init(b, c);
  SO::WrStr(b, Types::Text{word, sizeof word});
  EXPECT_EQ(TextOf(b), "hello");
}

TEST(SO, ClearKeepsCapacityAndSettings) {
  char a[3];
  SO::TBuffer b;
  SO::Init(b, a);
  b.c.p = '0';
  SO::WrStr(b, Of("xyz"));
  SO::Clear(b);
  EXPECT_EQ(b.l, 0u);
  EXPECT_EQ(b.m, 3u);
  EXPECT_EQ(a[0], '\0');
  // The pad set before the Clear still applies: 5 in width 2 gives "05".
  SO::WrCard(b, 5, 2);
  EXPECT_EQ(TextOf(b), "05");
}

TEST(SO, RepeatOfZeroStillTerminates) {
  char a[4] = {'x', 'x', 'x', 'x'};
  SO::TBuffer b;
  SO::Init(b, a);
  // Put back after Init, so that the NUL found below can only come from the repeat of zero.
  a[0] = 'x';
  SO::WrCharRep(b, '-', 0);
  EXPECT_EQ(a[0], '\0');
  SO::WrCharRep(b, '-', 9);
  EXPECT_EQ(std::string(a, b.l), "----");
}

}  // namespace
