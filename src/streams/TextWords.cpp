#include "streams/TextWords.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <limits>

#include "process/Exit.h"
#include "words/WordFormat.h"

namespace {

// Words of text lines given at a time.
constexpr std::size_t kNumbers = 16 * 1024;

}  // namespace

TextWords::TextWords(std::uint64_t largest)
    : largest_(largest),
      longestLine_(Words::LongestLineOf(largest)),
      numbers_(Exit::NewArray<std::byte>(kNumbers * sizeof(std::uint64_t), "the input buffer")) {}

// Anything but a number refuses the input with the line's number and what it
// held: the characters held of it (all, or the first of a line carried
// from read to read), of its length in all, and "..." where it held more
// or its end was not seen (a line longer than any number is refused at
// once).
void TextWords::Malformed(FileBytes& bytes, std::string_view held, std::size_t length, bool ended) {
  Line<512> line = bytes.Lead();
  line.Add(" line ").Number(words_ + 1).Add(": '");
  const bool whole = ended && held.size() == length;
  if (whole && !held.empty() && held.back() == '\r') {  // the CR of CR LF
    held.remove_suffix(1);
    --length;
  }
  std::size_t shown = std::min(held.size(), sizeof line_);
  for (std::size_t k = 0; k < shown; ++k) {
    line.Add(held[k] >= ' ' && held[k] < 0x7F ? held[k] : '?');
  }
  if (length > shown || !ended) line.Add("...");
  line.Add('\'');
  bool zero = whole && Words::HasLeadingZero(held);
  if (zero) {
    line.Add(" has a leading zero");
  } else {
    line.Add(" is not a number from 0 to ").Number(largest_);
  }
  bytes.Refuse(line.View());
}

// A line that has run past the longest number without its end.
void TextWords::TooLong(FileBytes& bytes, const char* s, std::size_t available) {
  std::size_t seen = std::min(available, sizeof line_ + 1);
  const char* lf = static_cast<const char*>(std::memchr(s, '\n', seen));
  if (lf == nullptr) return Malformed(bytes, {s, seen}, seen, false);
  std::size_t length = static_cast<std::size_t>(lf - s);
  Malformed(bytes, {s, length}, length, true);
}

std::string_view TextWords::Carried() const { return {line_, std::min(lineLength_, sizeof line_)}; }

// A line's start kept from one read to the next.
void TextWords::Carry(const char* s, std::size_t length) {
  std::size_t room = sizeof line_ - std::min(lineLength_, sizeof line_);
  std::memcpy(line_ + (sizeof line_ - room), s, std::min(room, length));
  lineLength_ += length;
}

std::optional<std::uint64_t> TextWords::EndCarried(FileBytes& bytes) {
  std::optional<std::uint64_t> word = Words::NumberOfLine(Carried(), largest_);
  if (!word) {
    Malformed(bytes, Carried(), lineLength_, true);
    return std::nullopt;
  }
  ++words_;
  lineLength_ = 0;
  return word;
}

// A line that a read cut in two is put together in the line kept: its
// characters up to the line end, if the buffer holds it, or all, where a
// line longer than any number is refused at once.
template <typename Word>
bool TextWords::Continued(FileBytes& bytes, Word* words, std::size_t& n) {
  const char* from = bytes.At();
  const char* lf = static_cast<const char*>(std::memchr(from, '\n', bytes.Held()));
  std::size_t length = static_cast<std::size_t>(lf == nullptr ? bytes.Held() : lf - from);
  Carry(from, length);
  bytes.Take(length + (lf != nullptr));
  if (lf != nullptr) {
    std::optional<std::uint64_t> word = EndCarried(bytes);
    if (word) words[n++] = static_cast<Word>(*word);
    return word.has_value();
  }
  if (lineLength_ <= longestLine_) return true;
  Malformed(bytes, Carried(), lineLength_, false);
  return false;
}

// A number is at most longestLine_ characters before its LF, so a line
// end is looked for that far at most; the line the buffer's end cuts is
// carried. Every line is a word, so the words so far number the lines.
template <typename Word>
std::size_t TextWords::Whole(FileBytes& bytes, Word* words, std::size_t max) {
  const char* at = bytes.At();
  const char* const end = at + bytes.Held();
  std::size_t taken = 0;
  for (; taken < max; ++taken) {
    std::size_t left = static_cast<std::size_t>(end - at);
    const char* lf =
        static_cast<const char*>(std::memchr(at, '\n', std::min(left, longestLine_ + 1)));
    if (lf == nullptr) {
      words_ += taken;
      if (left > longestLine_) {
        TooLong(bytes, at, left);
        return taken;
      }
      Carry(at, left);
      bytes.Take(bytes.Held());
      return taken;
    }
    std::size_t length = static_cast<std::size_t>(lf - at);
    std::optional<std::uint64_t> word =
        Words::NumberOfLine<Words::DigitsOf(std::numeric_limits<Word>::max())>({at, length},
                                                                               largest_);
    if (!word) {
      words_ += taken;
      Malformed(bytes, {at, length}, length, true);
      return taken;
    }
    words[taken] = static_cast<Word>(*word);
    at = lf + 1;
  }
  words_ += taken;
  bytes.Take(static_cast<std::size_t>(at - bytes.At()));
  return taken;
}

template <typename Word>
std::span<const Word> TextWords::Next(FileBytes& bytes, std::size_t max) {
  assert(largest_ <= std::numeric_limits<Word>::max() && "words wide enough for the largest");
  max = std::min(max, kNumbers);
  Word* words = reinterpret_cast<Word*>(numbers_.get());
  std::size_t n = 0;
  while (n < max && !bytes.Refused()) {
    if (bytes.Held() == 0 && !bytes.ReadMore()) {
      if (!bytes.Refused() && lineLength_ > 0) {
        if (std::optional<std::uint64_t> word = EndCarried(bytes))
          words[n++] = static_cast<Word>(*word);
      }
      bytes.CheckWhole();
      break;
    }
    if (lineLength_ > 0) {
      if (!Continued(bytes, words, n)) break;
      continue;
    }
    n += Whole(bytes, words + n, max - n);
  }
  return {words, n};
}

template std::span<const std::uint16_t> TextWords::Next(FileBytes&, std::size_t);
template std::span<const std::uint32_t> TextWords::Next(FileBytes&, std::size_t);
template std::span<const std::uint64_t> TextWords::Next(FileBytes&, std::size_t);
