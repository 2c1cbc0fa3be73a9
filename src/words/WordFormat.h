// The formats of the words that --emit writes and --verify and --input
// read: unsigned 16-bit values, two bytes each in either byte order, or one
// unsigned decimal number a line. A format's name, its bytes and its text
// syntax are all here, for the writer and the reader alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

enum class WordFormat : std::uint8_t { U16le, U16be, Text };

namespace Words {

// The name that --words takes ("u16le", "u16be", "text"), and the format
// of a name.
std::string_view NameOf(WordFormat f);
std::optional<WordFormat> Named(std::string_view name);

// The bytes of a word in a raw format; text has lines of their own length.
constexpr std::size_t kRawBytes = 2;
constexpr bool IsText(WordFormat f) { return f == WordFormat::Text; }

// Turns words between the machine's byte order and the raw format's, both
// ways: nothing to do where they are the same.
void InByteOrder(std::uint16_t* words, std::size_t n, WordFormat f);

// Text: a line is a number up to 65535 as it is written, one to five
// digits with no leading zero, and a line end, LF or CR LF; the last line
// may lack its line end. The longest line before its LF is "65535" and CR.
constexpr std::size_t kLongestLine = 6;

// The word a line holds (its characters before the LF), or none; inline,
// in one pass, as it runs once a line.
inline std::optional<std::uint16_t> WordOfLine(std::string_view line) {
  std::size_t n = line.size();
  if (n > 0 && n <= kLongestLine && line[n - 1] == '\r') --n;
  if (n == 0 || n > 5 || (n > 1 && line[0] == '0')) return std::nullopt;
  std::uint32_t value = 0;
  for (std::size_t k = 0; k < n; ++k) {
    std::uint32_t digit = static_cast<std::uint32_t>(line[k] - '0');
    if (digit > 9) return std::nullopt;
    value = value * 10 + digit;
  }
  if (value > 65535) return std::nullopt;
  return static_cast<std::uint16_t>(value);
}
// Whether a line that holds no word is a number with a leading zero: digits
// alone, more than one, the first a zero.
bool HasLeadingZero(std::string_view line);

// The line that --emit writes for a word: its digits and LF, packed with
// the first character in the low byte and the line's length in the top
// byte, so that a writer stores eight bytes and moves on by the length.
std::uint64_t PackedLineOf(std::uint16_t word);

}  // namespace Words
