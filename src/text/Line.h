// Text formatted in place: a line in storage of its own, of fixed
// capacity. What does not fit is dropped; nothing is written past the
// storage, and nothing is allocated. Width, padding and sign come with each
// call; one formatting core (Format) serves the console and the log alike.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Format {

// The storage a line appends to: characters 0 to size - 1 of s are its text,
// and cut tells that something did not fit.
struct Span {
  char* s;
  std::size_t capacity;
  std::size_t size;
  bool cut;
};

void Text(Span& to, std::string_view s);
void Repeat(Span& to, char c, std::size_t n);
// s and then pads, to width columns; a longer s is written whole.
void Left(Span& to, std::string_view s, std::size_t width, char pad);
// x in base 10 or 16 (upper-case digits), right-aligned in width columns
// by pad; a wider number is written whole.
void Number(Span& to, std::uint64_t x, std::uint32_t base, std::size_t width, char pad);

// A double's exact value has at most this many decimals; any further one
// is 0.
constexpr std::uint32_t kExactDecimals = 1074;
// Room for a sign, 309 integer digits, the point and the exact decimals.
constexpr std::size_t kFixedDigits = 1 + 309 + 1 + kExactDecimals + 1;

// Writes x into a in fixed point with min(decimals, kExactDecimals)
// decimals, rounded to nearest from the exact binary value (exact ties to
// even), led by "-" when x < 0; returns the number of characters.
std::size_t FixedDigits(double x, std::uint32_t decimals, char (&a)[kFixedDigits]);
// x with exactly that many decimals, right-aligned in width columns.
void Fixed(Span& to, double x, std::uint32_t decimals, std::size_t width);

}  // namespace Format

template <std::size_t N>
class Line {
  static_assert(N >= 1);

 public:
  Line& Add(std::string_view s) { return Apply(Format::Text, s); }
  Line& Add(char c) { return Apply(Format::Repeat, c, std::size_t{1}); }
  Line& Repeat(char c, std::size_t n) { return Apply(Format::Repeat, c, n); }
  Line& Left(std::string_view s, std::size_t width, char pad = ' ') {
    return Apply(Format::Left, s, width, pad);
  }
  Line& Number(std::uint64_t x, std::size_t width = 0, char pad = ' ') {
    return Apply(Format::Number, x, std::uint32_t{10}, width, pad);
  }
  Line& Hex(std::uint64_t x, std::size_t width = 0, char pad = ' ') {
    return Apply(Format::Number, x, std::uint32_t{16}, width, pad);
  }
  Line& Fixed(double x, std::uint32_t decimals, std::size_t width = 0) {
    return Apply(Format::Fixed, x, decimals, width);
  }
  // The line end of the console and the log: CR LF.
  Line& End() { return Add("\r\n"); }
  Line& Clear() {
    size_ = 0;
    cut_ = false;
    return *this;
  }

  std::string_view View() const { return {text_, size_}; }
  // The text, which by the caller's contract fits whole: a line that had
  // text dropped stops a build with assertions.
  std::string_view Whole() const {
    assert(!cut_ && "the line holds all its text");
    return View();
  }
  // Whether text was dropped, which a line that may be cut tells its reader.
  bool Cut() const { return cut_; }
  std::size_t Size() const { return size_; }
  static constexpr std::size_t Capacity() { return N; }

 private:
  template <typename... Args, typename... Given>
  Line& Apply(void (*format)(Format::Span&, Args...), Given... given) {
    Format::Span span{text_, N, size_, cut_};
    format(span, given...);
    size_ = span.size;
    cut_ = span.cut;
    return *this;
  }

  char text_[N];
  std::size_t size_ = 0;
  bool cut_ = false;
};
