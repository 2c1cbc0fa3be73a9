// The bytes of a file named on the command line, or of standard input
// ("-"), read in blocks into a buffer on a page from its start to its end;
// or a part of a regular file, read at its own position. What cannot be
// read refuses the file with a line that says why and names it: a file
// that cannot be opened or read, one that shrank while it was read, or
// what the reader of its words found (the first refusal holds).
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Platform.h"
#include "process/Parallel.h"
#include "text/Line.h"

class FileBytes {
 public:
  // The bytes of one read, and the most that are kept of a word from one
  // read to the next.
  static constexpr std::size_t kReadBytes = 256 * 1024;
  static constexpr std::size_t kWidest = 8;

  // The mode leads every line of a refusal ("verify", "input").
  FileBytes(std::string_view mode, const std::string& file);
  // A part of the regular file that whole reads: its bytes from `from` (at
  // whole words of wordBytes) to `to`, or to the file's end, whatever it
  // is then, where to is none. Where parts are read together, a part
  // tells the earliest the word it is refused at, and ends, before its
  // next read, once something was found before its first word.
  FileBytes(const FileBytes& whole, std::uint64_t from, std::optional<std::uint64_t> to,
            std::size_t wordBytes, Parallel::Earliest* earliest);
  ~FileBytes();
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;

  // Reads more after the bytes held, which move to the buffer's start
  // (fewer than kWidest); false at the end, where a part is overtaken and
  // where the read fails (the file then refused).
  bool ReadMore();
  // The bytes read and not yet taken, aligned for any word where none are
  // held from a read before.
  char* At() const { return Bytes() + at_; }
  std::size_t Held() const { return end_ - at_; }
  void Take(std::size_t n) { at_ += n; }
  // Gives back the last n bytes taken, which the buffer still holds.
  void GiveBack(std::size_t n) {
    assert(n <= at_ && "bytes taken since the last read");
    at_ -= n;
  }
  // The bytes taken from the file's start, and read from it.
  std::uint64_t Taken() const { return read_ - Held(); }
  std::uint64_t Read() const { return read_; }
  // At the end: a regular file must have given all its length.
  void CheckWhole();

  void Refuse(std::string_view why);
  bool Refused() const { return refusal_.Size() > 0; }
  std::string_view Refusal() const { return refusal_.View(); }
  // "mode: name" and what follows, as every line of a refusal begins.
  Line<512> Lead() const;
  // A regular file's bytes when it was opened, from where reading began;
  // whether the file can be read in parts: a regular file opened by name
  // (standard input may stand anywhere in its file).
  std::uint64_t Length() const { return opened_.size; }
  bool Regular() const { return opened_.regular; }
  bool Splittable() const { return opened_.regular && opened_.owned && !Refused(); }
  std::string_view Name() const { return name_; }

 private:
  // The file, and what its length was when it was opened.
  struct Opened {
    Platform::File file;
    bool owned;  // opened by name, and so closed here
    bool regular;
    std::uint64_t size;          // from where reading began
    std::uint64_t lengthAtOpen;  // the whole length
  };
  // A part reads at its own position, read_, up to its end.
  struct Part {
    std::optional<std::uint64_t> until;
    std::size_t wordBytes;
    std::uint64_t firstWord;
    Parallel::Earliest* earliest;
    bool overtaken;  // ended as something was found before the part
  };
  void Allocate();
  void Failed(int error, std::string_view operation);
  char* Bytes() const { return reinterpret_cast<char*>(buffer_.get()); }

  std::string_view mode_;
  std::string name_;
  Opened opened_;
  std::optional<Part> part_;
  std::uint64_t read_ = 0;  // from the file's start
  std::unique_ptr<std::byte[]> buffer_;
  std::size_t lead_ = 0;          // where the buffer's words start: on a page
  std::size_t at_ = 0, end_ = 0;  // the bytes read and not yet taken
  Line<512> refusal_;
};
