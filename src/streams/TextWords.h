// The words of a file of text: one unsigned decimal number a line, each at
// most the largest the reader admits, with a line end LF or CR LF (the
// last line may lack it). Anything else refuses the file with the line's
// number and what it held.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "streams/FileBytes.h"

class TextWords {
 public:
  explicit TextWords(std::uint64_t largest);

  // The words of the lines that follow in the bytes, at most max, as Word,
  // valid until the next call; none at the end. The call that refuses the
  // file gives the words of the lines before the one it refuses.
  template <typename Word>
  std::span<const Word> Next(FileBytes& bytes, std::size_t max);

  // The lines read so far, each a word.
  std::uint64_t Lines() const { return words_; }

 private:
  // Lines are taken where they lie in the buffer, those whole in it here.
  template <typename Word>
  std::size_t Whole(FileBytes& bytes, Word* words, std::size_t max);
  // The line that a read cut in two, continued by the next read; false
  // where it is refused.
  template <typename Word>
  bool Continued(FileBytes& bytes, Word* words, std::size_t& n);
  void Malformed(FileBytes& bytes, std::string_view held, std::size_t length, bool ended);
  void TooLong(FileBytes& bytes, const char* s, std::size_t available);
  void Carry(const char* s, std::size_t length);
  // The characters kept of the line carried, at most sizeof line_.
  std::string_view Carried() const;
  // The number of the line carried, now whole; none where it is refused.
  std::optional<std::uint64_t> EndCarried(FileBytes& bytes);

  std::uint64_t largest_;
  std::size_t longestLine_;               // of a number up to the largest, a line end left out
  std::unique_ptr<std::byte[]> numbers_;  // the words given
  // The line that a read cut: the first of its characters, and how many
  // there were.
  char line_[24];
  std::size_t lineLength_ = 0;
  std::uint64_t words_ = 0;
};
