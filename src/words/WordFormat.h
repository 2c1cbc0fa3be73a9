// The formats of the words that --emit writes and --verify, --input and
// --identify read: unsigned values of 16, 32 or 64 bits, two, four or eight bytes each
// in either byte order, or one unsigned decimal number a line. A format's
// name, its bytes and its text syntax are all here, for the writer and the
// reader alike.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string_view>

#include "numeric/Bits.h"

enum class WordFormat : std::uint8_t { U16le, U16be, U32le, U32be, U64le, U64be, Text };

namespace Words {

// A format, all of it: its name for --words, the bits its words hold
// (text holds 64) and the byte order of a raw one. A new format is a row
// here and its own code in the reader and the writer.
struct Format {
  std::string_view name;
  WordFormat format;
  std::uint32_t bits;
  bool bigEndian;
};

// In the order of the enumeration, which indexes it.
inline constexpr Format kFormats[] = {
    {"u16le", WordFormat::U16le, 16, false}, {"u16be", WordFormat::U16be, 16, true},
    {"u32le", WordFormat::U32le, 32, false}, {"u32be", WordFormat::U32be, 32, true},
    {"u64le", WordFormat::U64le, 64, false}, {"u64be", WordFormat::U64be, 64, true},
    {"text", WordFormat::Text, 64, false}};

constexpr const Format& FormatOf(WordFormat f) { return kFormats[static_cast<std::size_t>(f)]; }
static_assert([] {
  for (std::size_t k = 0; k < std::size(kFormats); ++k) {
    if (static_cast<std::size_t>(kFormats[k].format) != k) return false;
  }
  return true;
}());

// The name that --words takes ("u16le", "u16be", "u32le", "u32be", "u64le",
// "u64be", "text"), and the format of a name.
constexpr std::string_view NameOf(WordFormat f) { return FormatOf(f).name; }
std::optional<WordFormat> Named(std::string_view name);

constexpr bool IsText(WordFormat f) { return f == WordFormat::Text; }
// The bits a word of the format holds: text holds 64.
constexpr std::uint32_t BitsOf(WordFormat f) { return FormatOf(f).bits; }
// The largest word of the format: all ones in its bits.
constexpr std::uint64_t LargestOf(WordFormat f) { return Bits::MaskOf(BitsOf(f)); }
// The bytes of a word in a raw format; text has lines of their own length.
constexpr std::size_t BytesOf(WordFormat f) { return BitsOf(f) / 8; }
constexpr bool IsBigEndian(WordFormat f) { return FormatOf(f).bigEndian; }

// Turns words between the machine's byte order and the raw format's, both
// ways: nothing to do where they are the same. The words are of the
// format's width.
template <typename Word>
void InByteOrder(Word* words, std::size_t n, WordFormat f) {
  static_assert(sizeof(Word) == 2 || sizeof(Word) == 4 || sizeof(Word) == 8);
  if (IsBigEndian(f) == (std::endian::native == std::endian::big)) return;
  for (std::size_t k = 0; k < n; ++k) {
    if constexpr (sizeof(Word) == 2) {
      words[k] = static_cast<Word>(words[k] >> 8 | words[k] << 8);
    } else if constexpr (sizeof(Word) == 4) {
      words[k] = __builtin_bswap32(words[k]);
    } else {
      words[k] = __builtin_bswap64(words[k]);
    }
  }
}

// " word" or " words" after a count of them.
constexpr std::string_view Plural(std::uint64_t words) { return words == 1 ? " word" : " words"; }

// Text: a line is a number as it is written, one to twenty digits with no
// leading zero, and a line end, LF or CR LF; the last line may lack its
// line end.
// The digits of the largest number, and the longest line of a number up to
// it: its digits and CR.
constexpr std::size_t DigitsOf(std::uint64_t largest) {
  std::size_t digits = 1;
  for (; largest >= 10; largest /= 10) ++digits;
  return digits;
}
constexpr std::size_t LongestLineOf(std::uint64_t largest) { return DigitsOf(largest) + 1; }

// The number a line holds (its characters before the LF) where it is at
// most the largest, or none; inline, in one pass, as it runs once a line.
// A reader of numbers of at most kDigits digits (5 for 16-bit words) says
// so, and its loop is that short.
template <std::size_t kDigits = 20>
std::optional<std::uint64_t> NumberOfLine(std::string_view line, std::uint64_t largest) {
  static_assert(kDigits >= 1 && kDigits <= 20);
  std::size_t n = line.size();
  if (n > 0 && n <= kDigits + 1 && line[n - 1] == '\r') --n;
  if (n == 0 || n > kDigits || (n > 1 && line[0] == '0')) return std::nullopt;
  // Nineteen digits cannot pass 2^64 - 1; the twentieth can, and is
  // looked at apart.
  std::uint64_t value = 0;
  const std::size_t safe = kDigits < 20 || n < 20 ? n : 19;
  for (std::size_t k = 0; k < safe; ++k) {
    std::uint64_t digit = static_cast<std::uint64_t>(line[k] - '0');
    if (digit > 9) return std::nullopt;
    value = value * 10 + digit;
  }
  if (kDigits == 20 && n == 20) {
    std::uint64_t digit = static_cast<std::uint64_t>(line[19] - '0');
    if (digit > 9 || value > (~std::uint64_t{0} - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  if (value > largest) return std::nullopt;
  return value;
}
// Whether a line that holds no word is a number with a leading zero: digits
// alone, more than one, the first a zero.
bool HasLeadingZero(std::string_view line);

// The line that --emit writes for a word: its digits and LF, packed with
// the first character in the low byte and the line's length in the top
// byte, so that a writer stores eight bytes and moves on by the length.
std::uint64_t PackedLineOf(std::uint16_t word);

}  // namespace Words
