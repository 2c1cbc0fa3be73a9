/*
 * Checks a text line of fixed capacity, the number in angle brackets, against the exact characters
 * expected. Calls chain and each appends to what is there, so a line used again is cleared first.
 * Numbers and reals are driven by tables, in which a new case is one more row, while filling up,
 * left alignment and extreme lengths have tests of their own.
 */
#include "text/Line.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LineTest, AFullLineDropsWhatDoesNotFit) {
  // The capacity is exactly that of the first text: 5 characters, 3 digits and 4 more make 12, so
  // everything added later must vanish.
  Line<12> name;
  name.Add("dicer").Number(3, 3, '0').Add(".log");
  EXPECT_EQ(name.View(), "dicer003.log");
  name.Add('x').Repeat('-', 3).Number(7);
  EXPECT_EQ(name.View(), "dicer003.log") << "a full line drops further characters";
  Line<4> end;
  // The text takes three of four places, leaving one for the CR and none for the LF.
  EXPECT_EQ(end.Add("abc").End().View(), "abc\r") << "a line end in the last place keeps its CR";
  EXPECT_EQ(end.Clear().Add("hello").View(), "hell");
}

struct NumberCase {
  std::uint32_t x;
  std::size_t width;
  char pad;
  bool hex;
  const char* expected;
};

class LineNumbers : public ::testing::TestWithParam<NumberCase> {};

// The width is a minimum: 4294967295 in width 3 still writes all ten digits. Zero writes one digit
// even at width 0.
TEST_P(LineNumbers, AreRightAlignedAndNeverCut) {
  const NumberCase& c = GetParam();
  Line<32> line;
  if (c.hex) {
    line.Hex(c.x, c.width, c.pad);
  } else {
    line.Number(c.x, c.width, c.pad);
  }
  EXPECT_EQ(line.View(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, LineNumbers,
                         ::testing::Values(NumberCase{0, 0, ' ', false, "0"},
                                           NumberCase{0, 3, ' ', false, "  0"},
                                           NumberCase{42, 5, ' ', false, "   42"},
                                           NumberCase{1974958, 8, ' ', false, " 1974958"},
                                           NumberCase{4294967295u, 3, ' ', false, "4294967295"},
                                           NumberCase{7, 4, '0', false, "0007"},
                                           NumberCase{0xABCDEF, 8, '0', true, "00ABCDEF"},
                                           NumberCase{0xBEEF, 6, ' ', true, "  BEEF"},
                                           NumberCase{0xFFFFFFFF, 8, '0', true, "FFFFFFFF"},
                                           NumberCase{1, 1, ' ', true, "1"}));

TEST(LineTest, TextsAlignLeftWithTheirPad) {
  Line<32> line;
  EXPECT_EQ(line.Left("Log", 8).Add('|').View(), "Log     |");
  EXPECT_EQ(line.Clear().Left("Log", 8, '.').View(), "Log.....");
  EXPECT_EQ(line.Clear().Left("abcdef", 4).View(), "abcdef") << "a wider text is written whole";
}

struct RealCase {
  double x;
  std::uint32_t decimals;
  std::size_t width;
  std::string expected;
};

class LineReals : public ::testing::TestWithParam<RealCase> {};

TEST_P(LineReals, AreFixedPointRoundedFromTheExactValue) {
  const RealCase& c = GetParam();
  // Wide enough for the longest row, whose 1100 decimals with the leading digit and the point take
  // 1102 characters.
  Line<2048> wide;
  Line<16> narrow;
  EXPECT_EQ(wide.Fixed(c.x, c.decimals, c.width).View(), c.expected);
  // A result of up to 16 characters is expected whole, as substr then cuts nothing; a longer one
  // keeps its first 16.
  EXPECT_EQ(narrow.Fixed(c.x, c.decimals, c.width).View(), c.expected.substr(0, 16))
      << "a short line holds what fits";
}

// Halves that a double holds exactly go to the even digit: 1.75 gives 1.8 but 1.25 gives 1.2, and
// 0.5 without decimals gives 0. A tiny negative value keeps its sign when rounded to zero, while
// negative zero shows none.
INSTANTIATE_TEST_SUITE_P(
    Table, LineReals,
    ::testing::Values(RealCase{1973760.0, 1, 10, " 1973760.0"},
                      RealCase{(1974958 - 1973760.0) / 1973760.0, 6, 10, "  0.000607"},
                      RealCase{(1971604 - 1973760.0) / 1973760.0, 6, 10, " -0.001092"},
                      RealCase{1.0 / 3.0, 1, 10, "       0.3"},
                      RealCase{-1e-9, 6, 10, " -0.000000"}, RealCase{0.0, 6, 10, "  0.000000"},
                      RealCase{-0.0, 6, 10, "  0.000000"}, RealCase{1.75, 1, 1, "1.8"},
                      RealCase{1.25, 1, 1, "1.2"}, RealCase{0.0078125, 6, 1, "0.007812"},
                      RealCase{12345678901.5, 1, 10, "12345678901.5"}, RealCase{0.5, 0, 3, "  0"},
                      RealCase{0.25, 1100, 1, "0.25" + std::string(1098, '0')}));

TEST(LineTest, NoNumberIsCutHoweverWideOrLong) {
  Line<2048> line;
  EXPECT_EQ(line.Number(7, 600).View(), std::string(599, ' ') + "7");
  // The two digits count towards the width, so 511 spaces precede them to make 513.
  EXPECT_EQ(line.Clear().Hex(0xAB, 513).View(), std::string(511, ' ') + "AB");
  std::string_view huge = line.Clear().Fixed(-1e300, 2).View();
  // The sign, 301 digits before the point, then the point with two decimals: 305 characters.
  EXPECT_EQ(huge.size(), 1 + 301 + 3u);
  // The digits are those of the double nearest to -1e300, which is not a one followed by zeros.
  EXPECT_TRUE(huge.starts_with("-10000000000000000525047602552044202487044685811081591549158541"))
      << huge;
  EXPECT_TRUE(huge.ends_with(".00"));
}

}  // namespace
