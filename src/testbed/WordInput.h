// A file of raw words read from its start to its end: unsigned 16-bit
// values, little-endian, two bytes each, from a file named on the command
// line or from standard input ("-"). What cannot be read ends the run with
// a line that says why: a file that cannot be opened or read, an end in
// half a word, a file that shrank while it was read.
#pragma once

#include <bit>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/Platform.h"
#include "testbed/Classes.h"

// Turns words between the machine's byte order and a file's little-endian
// one, both ways: nothing to do on a little-endian machine.
inline void LittleEndian(std::uint16_t* words, std::size_t n) {
  if constexpr (std::endian::native == std::endian::big) {
    for (std::size_t k = 0; k < n; ++k) {
      words[k] = static_cast<std::uint16_t>(words[k] >> 8 | words[k] << 8);
    }
  }
}

class WordInput : public Classes::WordSource {
 public:
  // The mode leads every line the input ends the run with ("verify",
  // "input").
  WordInput(std::string_view mode, const std::string& file);
  ~WordInput();
  WordInput(const WordInput&) = delete;
  WordInput& operator=(const WordInput&) = delete;

  // The next words, at most max, valid until the next call; none at the end
  // of the input, which is then known to have ended in whole words.
  std::span<const std::uint16_t> Next(std::size_t max) override;

  // The words read so far.
  std::uint64_t Words() const { return bytes_ / 2; }
  // The whole words that a regular file's length held when it was opened;
  // nothing is known of a pipe's.
  std::optional<std::uint64_t> LengthInWords() const {
    if (!regular_) return std::nullopt;
    return size_ / 2;
  }
  // The file's name as the lines name it: "standard input" for "-", and
  // a name too long for a line shortened in its middle.
  std::string_view Name() const { return name_; }

  // Writes the line to the log, as an error of the test bed, and to
  // standard error, and ends the run.
  [[noreturn]] void Refuse(std::string_view why) const;

 private:
  // Reads more bytes after the one kept of a word, if any; false at the end.
  bool Fill();
  // Whether a whole word is there; false at an end in whole words.
  bool Ready();
  [[noreturn]] void Failed(int error, std::string_view operation) const;
  char* Bytes() const { return reinterpret_cast<char*>(buffer_.get()); }

  std::string_view mode_;
  std::string name_;
  Platform::File file_;
  bool owned_;  // opened by name, and so closed here
  bool regular_;
  std::uint64_t size_ = 0;   // a regular file's length when opened
  std::uint64_t bytes_ = 0;  // taken out as words
  std::unique_ptr<std::uint16_t[]> buffer_;
  std::size_t at_ = 0, end_ = 0;  // the bytes read and not yet taken out
};
