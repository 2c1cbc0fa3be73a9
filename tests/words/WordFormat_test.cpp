/*
 * Checks the text and raw forms of words through the Words functions, mostly by round trip: a
 * format to its name and back, a word to its bytes and back, a number to its line and back. Fixed
 * expectations stand beside the round trips, since two functions wrong in the same way would still
 * agree with each other. The line reader is also run over a table of accepted and refused lines,
 * with the largest allowed value passed in by the caller.
 */
#include "words/WordFormat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace {

TEST(WordFormat, EveryFormatGoesByItsName) {
  for (WordFormat f : {WordFormat::U16le, WordFormat::U16be, WordFormat::U32le, WordFormat::U32be,
                       WordFormat::U64le, WordFormat::U64be, WordFormat::Text}) {
    EXPECT_EQ(Words::Named(Words::NameOf(f)), f);
  }
  EXPECT_EQ(Words::NameOf(WordFormat::U16be), "u16be");
  EXPECT_EQ(Words::NameOf(WordFormat::U64le), "u64le");
  // A name must match whole and in lower case; a width without its byte order gives no format.
  EXPECT_FALSE(Words::Named("u32"));
  EXPECT_FALSE(Words::Named("U16LE"));
}

// The bytes of each raw format, whatever the machine's own order: the
// first byte is the lowest in little-endian order, the highest in big.
template <typename Word>
void ExpectByteOrder(WordFormat little, WordFormat big) {
  for (WordFormat f : {little, big}) {
    // The cast keeps the low bytes, so a 16-bit Word holds 0x0708 and 0xF7F8. Little-endian bytes
    // are then 08 07 F8 F7, and big-endian 07 08 F7 F8, where 0x08 - 2 + 1 gives the leading 07.
    Word words[2] = {static_cast<Word>(0x0102030405060708u),
                     static_cast<Word>(0xF1F2F3F4F5F6F7F8u)};
    Words::InByteOrder(words, 2, f);
    const auto* bytes = reinterpret_cast<const unsigned char*>(words);
    EXPECT_EQ(bytes[0], f == little ? 0x08 : 0x08 - sizeof(Word) + 1) << Words::NameOf(f);
    EXPECT_EQ(bytes[2 * sizeof(Word) - 1], f == little ? 0xF8 - sizeof(Word) + 1 : 0xF8)
        << Words::NameOf(f);
    Words::InByteOrder(words, 2, f);
    EXPECT_EQ(words[0], static_cast<Word>(0x0102030405060708u)) << "the turn goes both ways";
  }
}

TEST(WordFormat, RawWordsTakeTheFormatsByteOrder) {
  ExpectByteOrder<std::uint16_t>(WordFormat::U16le, WordFormat::U16be);
  ExpectByteOrder<std::uint32_t>(WordFormat::U32le, WordFormat::U32be);
  ExpectByteOrder<std::uint64_t>(WordFormat::U64le, WordFormat::U64be);
}

// What --emit writes for every word is the word in decimal and LF, and
// reads back as the word.
TEST(WordFormat, EveryWordsLineReadsBackAsTheWord) {
  // The counter is wider than 16 bits because a 16-bit one would wrap to 0 after 65535 and never
  // end the loop.
  for (unsigned v = 0; v < 65536; ++v) {
    // The top byte holds the length and the characters start at the lowest byte: 7 packs as '7',
    // then LF, with length 2. The longest line, 65535 and LF, takes six of the seven bytes below
    // the length.
    std::uint64_t packed = Words::PackedLineOf(static_cast<std::uint16_t>(v));
    std::size_t length = static_cast<std::size_t>(packed >> 56);
    std::string line;
    for (std::size_t k = 0; k < length; ++k) line += static_cast<char>(packed >> 8 * k);
    ASSERT_EQ(line, std::to_string(v) + "\n");
    ASSERT_EQ(Words::NumberOfLine(std::string_view(line).substr(0, length - 1), 65535), v);
  }
}

struct LineCase {
  const char* line;
  std::optional<std::uint64_t> word;
  // Set for "00" and "08683" but not for "0", whose single zero is the number itself.
  bool leadingZero;
  std::uint64_t largest = 65535;
};

TEST(WordFormat, ALineIsANumberAsWrittenOrNoWord) {
  for (const LineCase& c :
       {LineCase{"0", 0, false},
        LineCase{"65535", 65535, false},
        LineCase{"65535\r", 65535, false},
        LineCase{"7\r", 7, false},
        LineCase{"65536", std::nullopt, false},
        LineCase{"", std::nullopt, false},
        LineCase{"\r", std::nullopt, false},
        LineCase{"08683", std::nullopt, true},
        LineCase{"032068\r", std::nullopt, true},
        LineCase{"00", std::nullopt, true},
        LineCase{"+5", std::nullopt, false},
        LineCase{" 5", std::nullopt, false},
        LineCase{"3206:", std::nullopt, false},
        LineCase{"123456", std::nullopt, false},
        LineCase{"5\r\r", std::nullopt, false},
        LineCase{"18446744073709551615", 18446744073709551615u, false, ~std::uint64_t{0}},
        LineCase{"18446744073709551615\r", 18446744073709551615u, false, ~std::uint64_t{0}},
        LineCase{"18446744073709551616", std::nullopt, false, ~std::uint64_t{0}},
        LineCase{"99999999999999999999", std::nullopt, false, ~std::uint64_t{0}},
        LineCase{"2147483647", 2147483647u, false, 2147483647u},
        LineCase{"2147483648", std::nullopt, false, 2147483647u}}) {
    EXPECT_EQ(Words::NumberOfLine(c.line, c.largest), c.word) << "'" << c.line << "'";
    // The reader of 16-bit words, whose loop takes five digits at most.
    if (c.largest == 65535) {
      // "123456" must be refused here too, not read as its first five digits.
      EXPECT_EQ(Words::NumberOfLine<5>(c.line, c.largest), c.word) << "'" << c.line << "'";
    }
    EXPECT_EQ(Words::HasLeadingZero(c.line), c.leadingZero) << "'" << c.line << "'";
  }
}

}  // namespace
