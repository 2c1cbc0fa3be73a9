#include "words/WordFormat.h"

#include <algorithm>

namespace Words {
namespace {

// A line without the CR of a CR LF.
std::string_view WithoutCr(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// An empty string passes too, so HasLeadingZero checks the length first.
bool Digits(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A pair of digits as two characters, the first in the low byte.
std::uint64_t PairOf(unsigned v) {
  return static_cast<std::uint64_t>('0' + v / 10) | static_cast<std::uint64_t>('0' + v % 10) << 8;
}

}  // namespace

std::optional<WordFormat> Named(std::string_view name) {
  for (const Format& f : kFormats) {
    if (f.name == name) return f.format;
  }
  return std::nullopt;
}

bool HasLeadingZero(std::string_view line) {
  line = WithoutCr(line);
  return line.size() > 1 && line[0] == '0' && Digits(line);
}

std::uint64_t PackedLineOf(std::uint16_t word) {
  unsigned rest = word % 10000u;
  std::uint64_t line = static_cast<std::uint64_t>('0' + word / 10000u) | PairOf(rest / 100) << 8 |
                       PairOf(rest % 100) << 24 | std::uint64_t{'\n'} << 40;
  // Each leading zero is one low byte to shift out: 42 is built as 00042, lead is 3, and the
  // length with LF becomes 3. For 0 lead is 4, not 5, so one digit stays.
  unsigned lead = (word < 10) + (word < 100) + (word < 1000) + (word < 10000);
  return line >> 8 * lead | static_cast<std::uint64_t>(6 - lead) << 56;
}

}  // namespace Words
