#include "testbed/WordInput.h"

#include <algorithm>
#include <cassert>

#include "logging/LogFile.h"
#include "process/Exit.h"
#include "text/Line.h"

namespace {

// Bytes read at a time: far more than one call's worth of work, and few
// enough that the words stay in the nearest caches until they are used
// (with twice as many a verification takes three times as long).
constexpr std::size_t kBuffer = 128 * 1024;
// A read goes to the start of the buffer's words, or one byte on when a
// byte of a word is kept from the read before, which then stands at their
// start: the words are always aligned.
constexpr std::size_t kLead = 16;
// Words of text lines given at a time.
constexpr std::size_t kNumbers = 16 * 1024;
// The longest line that is a number: "65535" and CR.
constexpr std::size_t kLongestNumber = 6;

// The most of a file's name that a line shows: with the longest reason
// the line stays within the console's and the log's lines.
constexpr std::size_t kNameShown = 240;
constexpr std::string_view kCut = "...";

// A longer name keeps its start and its end, which tell the directory
// and the file, around "...": the line is cut in the name, never in the
// reason that follows it.
std::string Shown(const std::string& file) {
  if (file == "-") return "standard input";
  if (file.size() <= kNameShown) return file;
  std::size_t head = (kNameShown - kCut.size()) / 2;
  std::size_t tail = kNameShown - kCut.size() - head;
  return file.substr(0, head).append(kCut).append(file, file.size() - tail);
}

}  // namespace

WordInput::WordInput(std::string_view mode, const std::string& file, WordFormat format)
    : mode_(mode), format_(format), name_(Shown(file)), owned_(file != "-") {
  buffer_ = Exit::NewArray<std::uint16_t>((kLead + kBuffer + 2) / 2, "the input buffer");
  if (format == WordFormat::Text)
    numbers_ = Exit::NewArray<std::uint16_t>(kNumbers, "the input buffer");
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
  line.Add(mode_).Add(": cannot ").Add(operation).Add(' ').Add(name_).Add(": ").Add(reason);
  Refuse(line.View());
}

bool WordInput::Fill() {
  std::size_t kept = end_ - at_;
  assert(kept < 2);
  if (kept == 1) Bytes()[kLead] = Bytes()[at_];
  at_ = kLead;
  end_ = kLead + kept;
  std::size_t got = 0;
  if (int error = Platform::FileRead(file_, Bytes() + end_, kBuffer, got)) Failed(error, "read");
  end_ += got;
  read_ += got;
  return got > 0;
}

void WordInput::CheckWhole() const {
  if (!regular_ || read_ >= size_) return;
  Line<512> line;
  line.Add(mode_).Add(": ").Add(name_).Add(" shrank while it was read, after ").Number(read_);
  Refuse(line.Add(" of ").Number(size_).Add(" bytes").View());
}

bool WordInput::Ready() {
  while (end_ - at_ < 2) {
    if (Fill()) continue;
    if (end_ > at_) {
      Line<512> line;
      line.Add(mode_).Add(": ").Add(name_).Add(" ends in half a word, after ").Number(read_);
      Refuse(line.Add(" bytes").View());
    }
    CheckWhole();
    return false;
  }
  return true;
}

std::span<const std::uint16_t> WordInput::Next(std::size_t max) {
  if (format_ == WordFormat::Text) return NextOfText(max);
  if (max == 0 || !Ready()) return {};
  assert(at_ % 2 == 0);
  std::size_t n = std::min(max, (end_ - at_) / 2);
  std::uint16_t* words = buffer_.get() + at_ / 2;
  InByteOrder(words, n, format_);
  at_ += 2 * n;
  bytes_ += 2 * n;
  return {words, n};
}

// A line is one to five digits for a number up to 65535, and a line end,
// LF or CR LF; the last line may lack its line end. Anything else ends the
// run with the line's number and what it held.
void WordInput::EndLine(std::size_t& n) {
  std::size_t length = lineLength_;
  if (length > 0 && length <= kLongestNumber && line_[length - 1] == '\r') --length;
  std::uint32_t value = 0;
  bool number = length > 0 && length <= 5;
  for (std::size_t k = 0; number && k < length; ++k) {
    number = line_[k] >= '0' && line_[k] <= '9';
    value = value * 10 + static_cast<std::uint32_t>(line_[k] - '0');
  }
  if (!number || value > 65535) {
    Line<512> line;
    line.Add(mode_).Add(": ").Add(name_).Add(" line ").Number(lineNumber_).Add(": '");
    std::size_t shown = std::min(lineLength_, sizeof line_);
    for (std::size_t k = 0; k < shown; ++k) {
      char c = line_[k];
      line.Add(c >= ' ' && c < 0x7F ? c : '?');
    }
    if (lineLength_ > shown) line.Add("...");
    Refuse(line.Add("' is not a number from 0 to 65535").View());
  }
  numbers_[n++] = static_cast<std::uint16_t>(value);
  ++words_;
  ++lineNumber_;
  lineLength_ = 0;
}

std::span<const std::uint16_t> WordInput::NextOfText(std::size_t max) {
  max = std::min(max, kNumbers);
  std::size_t n = 0;
  while (n < max) {
    if (at_ == end_ && !Fill()) {
      if (lineLength_ > 0) EndLine(n);
      CheckWhole();
      break;
    }
    char c = Bytes()[at_++];
    if (c == '\n') {
      EndLine(n);
      continue;
    }
    if (lineLength_ < sizeof line_) line_[lineLength_] = c;
    ++lineLength_;
  }
  return {numbers_.get(), n};
}
