#include "testbed/WordInput.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

#include "logging/LogFile.h"
#include "process/Exit.h"
#include "text/Line.h"

namespace {

// Bytes read at a time: far more than one call's worth of work, and within
// the caches.
constexpr std::size_t kBuffer = 256 * 1024;

}  // namespace

WordInput::WordInput(std::string_view mode, const std::string& file)
    : mode_(mode), name_(file == "-" ? "standard input" : file), owned_(file != "-") {
  buffer_.reset(new (std::nothrow) char[kBuffer]);
  if (!buffer_) Exit::OutOfMemory("the input buffer");
  file_ = Platform::StdIn();
  if (owned_) {
    if (int error = Platform::FileOpenRead(file.data(), file.size(), file_)) Failed(error, "open");
  }
  regular_ = Platform::FileIsRegular(file_);
  if (regular_) {
    if (int error = Platform::FileLength(file_, size_)) Failed(error, "read");
  }
}

WordInput::~WordInput() {
  if (owned_) Platform::FileClose(file_);
}

void WordInput::Refuse(std::string_view why) const {
  LogFile::Write(Module::TestBed, LogFile::Level::Error, why);
  Exit::Fail(why);
}

void WordInput::Failed(int error, std::string_view operation) const {
  char reason[96];
  Platform::ErrorText(error, reason, sizeof reason);
  Line<512> line;
  Refuse(line.Add(mode_)
             .Add(": cannot ")
             .Add(operation)
             .Add(' ')
             .Add(name_)
             .Add(": ")
             .Add(reason)
             .View());
}

// One byte of a word may be kept from the read before; it moves to the
// front.
bool WordInput::Fill() {
  std::size_t kept = end_ - at_;
  std::memmove(buffer_.get(), buffer_.get() + at_, kept);
  at_ = 0;
  end_ = kept;
  std::size_t got = 0;
  if (int error = Platform::FileRead(file_, buffer_.get() + end_, kBuffer - end_, got)) {
    Failed(error, "read");
  }
  end_ += got;
  return got > 0;
}

std::size_t WordInput::Next(std::uint16_t* words, std::size_t max) {
  if (max == 0) return 0;
  while (end_ - at_ < 2) {
    if (Fill()) continue;
    Line<512> line;
    std::uint64_t read = bytes_ + (end_ - at_);
    if (end_ > at_) {
      Refuse(line.Add(mode_)
                 .Add(": ")
                 .Add(name_)
                 .Add(" ends in half a word, after ")
                 .Number(read)
                 .Add(" bytes")
                 .View());
    }
    if (regular_ && read < size_) {
      Refuse(line.Add(mode_)
                 .Add(": ")
                 .Add(name_)
                 .Add(" shrank while it was read, after ")
                 .Number(read)
                 .Add(" of ")
                 .Number(size_)
                 .Add(" bytes")
                 .View());
    }
    return 0;
  }
  std::size_t n = std::min(max, (end_ - at_) / 2);
  std::memcpy(words, buffer_.get() + at_, 2 * n);
  if constexpr (std::endian::native == std::endian::big) {
    for (std::size_t k = 0; k < n; ++k)
      words[k] = static_cast<std::uint16_t>(words[k] >> 8 | words[k] << 8);
  }
  at_ += 2 * n;
  bytes_ += 2 * n;
  return n;
}
