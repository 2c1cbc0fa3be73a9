#include "words/WordFormat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace {

TEST(WordFormat, EveryFormatGoesByItsName) {
  for (WordFormat f : {WordFormat::U16le, WordFormat::U16be, WordFormat::Text}) {
    EXPECT_EQ(Words::Named(Words::NameOf(f)), f);
  }
  EXPECT_EQ(Words::NameOf(WordFormat::U16be), "u16be");
  EXPECT_FALSE(Words::Named("u32"));
  EXPECT_FALSE(Words::Named("U16LE"));
}

// The bytes of each raw format, whatever the machine's own order.
TEST(WordFormat, RawWordsTakeTheFormatsByteOrder) {
  for (WordFormat f : {WordFormat::U16le, WordFormat::U16be}) {
    std::uint16_t words[2] = {0x1234, 0xABCD};
    Words::InByteOrder(words, 2, f);
    const auto* bytes = reinterpret_cast<const unsigned char*>(words);
    bool little = f == WordFormat::U16le;
    EXPECT_EQ(bytes[0], little ? 0x34 : 0x12);
    EXPECT_EQ(bytes[3], little ? 0xAB : 0xCD);
    Words::InByteOrder(words, 2, f);
    EXPECT_EQ(words[0], 0x1234) << "the turn goes both ways";
  }
}

// What --emit writes for every word is the word in decimal and LF, and
// reads back as the word.
TEST(WordFormat, EveryWordsLineReadsBackAsTheWord) {
  for (unsigned v = 0; v < 65536; ++v) {
    std::uint64_t packed = Words::PackedLineOf(static_cast<std::uint16_t>(v));
    std::size_t length = static_cast<std::size_t>(packed >> 56);
    std::string line;
    for (std::size_t k = 0; k < length; ++k) line += static_cast<char>(packed >> 8 * k);
    ASSERT_EQ(line, std::to_string(v) + "\n");
    ASSERT_EQ(Words::WordOfLine(std::string_view(line).substr(0, length - 1)), v);
  }
}

struct LineCase {
  const char* line;
  std::optional<std::uint16_t> word;
  bool leadingZero;
};

TEST(WordFormat, ALineIsANumberAsWrittenOrNoWord) {
  for (const LineCase& c :
       {LineCase{"0", 0, false}, LineCase{"65535", 65535, false}, LineCase{"65535\r", 65535, false},
        LineCase{"7\r", 7, false}, LineCase{"65536", std::nullopt, false},
        LineCase{"", std::nullopt, false}, LineCase{"\r", std::nullopt, false},
        LineCase{"08683", std::nullopt, true}, LineCase{"032068\r", std::nullopt, true},
        LineCase{"00", std::nullopt, true}, LineCase{"+5", std::nullopt, false},
        LineCase{" 5", std::nullopt, false}, LineCase{"3206:", std::nullopt, false},
        LineCase{"123456", std::nullopt, false}, LineCase{"5\r\r", std::nullopt, false}}) {
    EXPECT_EQ(Words::WordOfLine(c.line), c.word) << "'" << c.line << "'";
    EXPECT_EQ(Words::HasLeadingZero(c.line), c.leadingZero) << "'" << c.line << "'";
  }
}

}  // namespace
