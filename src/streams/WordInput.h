// A file of words read from its start to its end: unsigned values of 16,
// 32 or 64 bits in either byte order, or unsigned decimal numbers one a
// line, each at most the largest the reader admits, from a file named on
// the command line or from standard input ("-"). What cannot be read is
// refused with a line that says why: a file that cannot be opened or read,
// an end in part of a word, a word above the largest or a line that is no
// number up to it, a file that shrank while it was read.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "check/Classes.h"
#include "platform/Platform.h"
#include "process/Parallel.h"
#include "text/Line.h"
#include "words/WordFormat.h"

class WordInput final : public Classes::WordSource {
 public:
  // The mode leads every line of a refusal ("verify", "input"); the largest
  // word is that of a width, 2^bits - 1.
  WordInput(std::string_view mode, const std::string& file, WordFormat format = WordFormat::U16le,
            std::uint64_t largest = 65535);
  // A part of the regular file that whole reads, read from its own
  // position: its bytes from `from` (at whole words) to `to`, or to the
  // file's end, whatever it is then, where to is none. Its words are
  // counted, and its refusals tell words and bytes, from the file's start.
  // Where parts are read together, a part tells the earliest the word it
  // refuses, and ends, before its next read, once something was found
  // before its first word: nothing it holds can come first.
  WordInput(const WordInput& whole, std::uint64_t from, std::optional<std::uint64_t> to,
            Parallel::Earliest* earliest = nullptr);
  ~WordInput();
  WordInput(const WordInput&) = delete;
  WordInput& operator=(const WordInput&) = delete;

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
  std::span<const Word> NextOf(std::size_t max);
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
  std::string_view Refusal() const { return refusal_.View(); }

  // The words read so far.
  std::uint64_t Words() const {
    return Words::IsText(format_) ? words_ : bytes_ / Words::BytesOf(format_);
  }
  // The whole words that a regular file's length held when it was opened;
  // nothing is known of a pipe's, nor of a length of 0, which the system
  // gives for files of /proc that hold bytes.
  std::optional<std::uint64_t> LengthInWords() const {
    if (!regular_ || size_ == 0 || Words::IsText(format_)) return std::nullopt;
    return size_ / Words::BytesOf(format_);
  }
  // Whether the input can be read in parts: a regular file of words
  // opened by name (standard input may stand anywhere in its file).
  bool Splittable() const { return regular_ && owned_ && !Words::IsText(format_) && !Refused(); }
  WordFormat Format() const { return format_; }
  // The bytes of a regular file when it was opened, from where reading
  // began.
  std::uint64_t Length() const { return size_; }
  // The bytes of one read.
  static constexpr std::size_t kReadBytes = 256 * 1024;

  // The file's name as the lines name it (Names::OfFile).
  std::string_view Name() const { return name_; }

  // Refuses the input with the line given, the first refusal holding.
  void Refuse(std::string_view why);

 private:
  bool Refused() const { return refusal_.Size() > 0; }
  // The buffers: the bytes read, and the words of text lines.
  void Allocate();
  // Reads more bytes after those kept of a word, if any; false at the end
  // and where the read fails.
  bool ReadMore();
  // Whether a whole word is there; false at an end in whole words.
  bool Ready();
  // At the end: a regular file must have given all its length.
  void CheckWhole();
  // The words of the text lines that follow, at most max.
  template <typename Word>
  std::span<const Word> NextOfText(std::size_t max);
  // The words before the first of the n words from the input's word first
  // on that is above the largest; that one, if any, refuses the input.
  template <typename Word>
  std::size_t Admitted(const Word* words, std::size_t n, std::uint64_t first);
  void Malformed(std::string_view held, std::size_t length, bool ended);
  void TooLong(const char* s, std::size_t available);
  void Carry(const char* s, std::size_t length);
  // The characters kept of the line carried, at most sizeof line_.
  std::string_view Carried() const;
  // The number of the line carried, now whole; none where it is refused.
  std::optional<std::uint64_t> EndCarried();
  void Failed(int error, std::string_view operation);
  char* Bytes() const { return reinterpret_cast<char*>(buffer_.get()); }

  Line<512> refusal_;
  std::string_view mode_;
  WordFormat format_;
  std::uint64_t largest_;
  std::size_t longestLine_;  // of a number up to the largest, a line end left out
  std::string name_;
  Platform::File file_;
  bool owned_;  // opened by name, and so closed here
  bool regular_ = false;
  std::uint64_t size_ = 0;          // a regular file's bytes from where reading began
  std::uint64_t lengthAtOpen_ = 0;  // and its whole length then
  std::uint64_t bytes_ = 0;         // taken out as words
  std::uint64_t read_ = 0;          // read from the file
  // A part reads at its own position, read_, and up to its end.
  bool part_ = false;
  std::optional<std::uint64_t> until_;
  std::uint64_t first_ = 0;  // the part's first word
  Parallel::Earliest* earliest_ = nullptr;
  bool overtaken_ = false;  // ended as something was found before the part
  std::unique_ptr<std::byte[]> buffer_;
  std::size_t lead_ = 0;          // where the buffer's words start: on a page
  std::size_t at_ = 0, end_ = 0;  // the bytes read and not yet taken out
  // Text: the words of the lines, the line that a read cut (the first of
  // its characters, how many there were) and the words given so far.
  std::unique_ptr<std::byte[]> numbers_;
  char line_[24];
  std::size_t lineLength_ = 0;
  std::uint64_t words_ = 0;
};
