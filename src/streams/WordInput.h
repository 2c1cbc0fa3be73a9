// A file of words read from its start to its end: unsigned values of 16,
// 32 or 64 bits in either byte order, or unsigned decimal numbers one a
// line, each at most the largest the reader admits, from a file named on
// the command line or from standard input ("-"); or a part of a regular
// file, read at its own position. The one interface every reader of words
// takes: the bytes come from streams/FileBytes, the lines' numbers from
// streams/TextWords, and raw words are taken where they lie. What cannot
// be read is refused with a line that says why: a file that cannot be
// opened or read, an end in part of a word, a word above the largest or a
// line that is no number up to it, a file that shrank while it was read.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "check/Classes.h"
#include "process/Parallel.h"
#include "streams/FileBytes.h"
#include "streams/TextWords.h"
#include "words/WordFormat.h"

class WordInput final : public Classes::WordSource {
 public:
  // The mode leads every line of a refusal ("verify", "input"); the largest
  // word is that of a width, 2^bits - 1, or of a modulus, m - 1.
  WordInput(std::string_view mode, const std::string& file, WordFormat format = WordFormat::U16le,
            std::uint64_t largest = 65535);
  // A part of the regular file of words that whole reads (FileBytes tells
  // how); its words are counted, and its refusals tell words and bytes,
  // from the file's start.
  WordInput(const WordInput& whole, std::uint64_t from, std::optional<std::uint64_t> to,
            Parallel::Earliest* earliest = nullptr);

  // The next words, at most max, valid until the next call; none at the end
  // of the input, which has then ended in whole words unless it is refused.
  // The call that refuses the input still gives the words before the word
  // or line it refuses, so that whatever they hold comes first, in file
  // order, however the input was read.
  // Words of 16 bits here, and of the format's width (any for text) below.
  std::span<const std::uint16_t> Next(std::size_t max) override {
    return NextOf<std::uint16_t>(max);
  }
  template <typename Word>
  std::span<const Word> NextOf(std::size_t max) {
    return Read<Word>(max, true);
  }
  // The same, not yet held to the largest: for a reader that holds the
  // words to it in its own pass over them (a rule's check holds them to
  // its width), and then has Admit refuse the first above it.
  template <typename Word>
  std::span<const Word> NextUnadmitted(std::size_t max) {
    return Read<Word>(max, false);
  }
  // Of the words the last read gave, the first `end` held to the largest:
  // the first above it refuses the input, which then holds the words
  // before it as read; how many come before it (end where none).
  template <typename Word>
  std::size_t Admit(std::span<const Word> read, std::size_t end);
  // The next words, at most max, of whatever width, each widened to 64
  // bits into `into`; how many: none at the end.
  std::size_t NextWidened(std::uint64_t* into, std::size_t max);
  // The next words, of the format's width as Word, appended to words until
  // it holds `most` or the input ends.
  template <typename Word, typename Into>
  void AppendTo(std::vector<Into>& words, std::uint64_t most) {
    for (std::span<const Word> read;
         words.size() < most && !(read = NextOf<Word>(static_cast<std::size_t>(
                                      std::min<std::uint64_t>(kReadBytes, most - words.size()))))
                                     .empty();) {
      words.insert(words.end(), read.begin(), read.end());
    }
  }

  // Why the input cannot be read whole, as the line that tells it. Empty
  // while none; once refused, the input gives no more words.
  std::string_view Refusal() const { return bytes_.Refusal(); }
  // Refuses the input with the line given, the first refusal holding.
  void Refuse(std::string_view why) { bytes_.Refuse(why); }

  // The words read so far.
  std::uint64_t Words() const {
    return text_ ? text_->Lines() : bytes_.Taken() / Words::BytesOf(format_);
  }
  // The whole words that a regular file's length held when it was opened;
  // nothing is known of a pipe's, nor of a length of 0, which the system
  // gives for files of /proc that hold bytes.
  std::optional<std::uint64_t> LengthInWords() const {
    if (!bytes_.Regular() || bytes_.Length() == 0 || text_) return std::nullopt;
    return bytes_.Length() / Words::BytesOf(format_);
  }
  // Whether the input can be read in parts: a regular file of words
  // opened by name.
  bool Splittable() const { return bytes_.Splittable() && !text_; }
  WordFormat Format() const { return format_; }
  // The bytes of a regular file when it was opened, from where reading
  // began.
  std::uint64_t Length() const { return bytes_.Length(); }
  // The bytes of one read.
  static constexpr std::size_t kReadBytes = FileBytes::kReadBytes;
  // The file's name as the lines name it (Names::OfFile).
  std::string_view Name() const { return bytes_.Name(); }

 private:
  // Whether a whole word is there; false at an end in whole words.
  bool Ready();
  // The next words, held to the largest where `admit` says.
  template <typename Word>
  std::span<const Word> Read(std::size_t max, bool admit);
  // The words before the first of the n words from the input's word first
  // on that is above the largest; that one, if any, refuses the input.
  template <typename Word>
  std::size_t Admitted(const Word* words, std::size_t n, std::uint64_t first);
  template <typename Word>
  std::size_t FirstAbove(const Word* words, std::size_t n) const;
  void RefuseAbove(std::uint64_t word, std::uint64_t number);

  FileBytes bytes_;
  WordFormat format_;
  std::uint64_t largest_;
  std::optional<TextWords> text_;  // the lines of a text format
};
