#include "streams/WordInput.h"

#include <algorithm>
#include <cassert>
#include <cstring>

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
    if (int error = Platform::FileLengthLeft(file_, size_)) Failed(error, "read");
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

namespace {

// A line is a number up to 65535 as --emit writes it, one to five digits
// with no leading zero, and a line end, LF or CR LF; the last line may
// lack its line end.
bool Number(const char* s, std::size_t length, std::uint16_t& word) {
  if (length > 0 && length <= kLongestNumber && s[length - 1] == '\r') --length;
  if (length == 0 || length > 5 || (length > 1 && s[0] == '0')) return false;
  std::uint32_t value = 0;
  for (std::size_t k = 0; k < length; ++k) {
    std::uint32_t digit = static_cast<std::uint32_t>(s[k] - '0');
    if (digit > 9) return false;
    value = value * 10 + digit;
  }
  word = static_cast<std::uint16_t>(value);
  return value <= 65535;
}

// Digits alone, more than one, the first a zero: a number, but not
// written as a number is.
bool LeadingZero(const char* s, std::size_t length) {
  if (length > 0 && s[length - 1] == '\r') --length;
  if (length < 2 || s[0] != '0') return false;
  return std::all_of(s, s + length, [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// Anything but a number ends the run with the line's number and what it
// held: its first characters, and "..." where it held more or its end
// was not seen (a line longer than any number is refused at once).
void WordInput::Malformed(const char* s, std::size_t length, bool ended) const {
  Line<512> line;
  line.Add(mode_).Add(": ").Add(name_).Add(" line ").Number(words_ + 1).Add(": '");
  if (ended && length > 0 && s[length - 1] == '\r') --length;  // the CR of CR LF
  std::size_t shown = std::min(length, sizeof line_);
  for (std::size_t k = 0; k < shown; ++k) line.Add(s[k] >= ' ' && s[k] < 0x7F ? s[k] : '?');
  if (length > shown || !ended) line.Add("...");
  line.Add('\'');
  bool zero = ended && LeadingZero(s, length);
  Refuse(line.Add(zero ? " has a leading zero" : " is not a number from 0 to 65535").View());
}

// A line that has run past the longest number without its end.
void WordInput::TooLong(const char* s, std::size_t available) const {
  std::size_t seen = std::min(available, sizeof line_ + 1);
  const char* lf = static_cast<const char*>(std::memchr(s, '\n', seen));
  if (lf != nullptr) Malformed(s, static_cast<std::size_t>(lf - s), true);
  Malformed(s, seen, false);
}

// A line's start kept from one read to the next.
void WordInput::Carry(const char* s, std::size_t length) {
  std::size_t room = sizeof line_ - std::min(lineLength_, sizeof line_);
  std::memcpy(line_ + (sizeof line_ - room), s, std::min(room, length));
  lineLength_ += length;
}

// The line kept, when it is whole.
void WordInput::EndCarried(std::size_t& n) {
  if (!Number(line_, lineLength_, numbers_[n])) Malformed(line_, lineLength_, true);
  ++n;
  ++words_;
  lineLength_ = 0;
}

// Lines are taken where they lie in the buffer; only a line that a read
// cuts in two is put together in the line kept. Every line is a word, so
// the words so far number the lines.
std::span<const std::uint16_t> WordInput::NextOfText(std::size_t max) {
  max = std::min(max, kNumbers);
  std::uint16_t* words = numbers_.get();
  std::size_t n = 0;
  while (n < max) {
    if (at_ == end_ && !Fill()) {
      if (lineLength_ > 0) EndCarried(n);
      CheckWhole();
      break;
    }
    const char* from = Bytes() + at_;
    const char* end = Bytes() + end_;
    if (lineLength_ > 0) {
      const char* lf = static_cast<const char*>(std::memchr(from, '\n', end - from));
      std::size_t length = static_cast<std::size_t>((lf == nullptr ? end : lf) - from);
      Carry(from, length);
      at_ += length + (lf != nullptr);
      if (lf != nullptr) {
        EndCarried(n);
      } else if (lineLength_ > kLongestNumber) {
        Malformed(line_, lineLength_, false);
      }
      continue;
    }
    // The lines whole in the buffer: a number is at most six characters
    // before its LF, so a line end is looked for that far at most.
    const char* at = from;
    std::size_t taken = 0;
    while (n + taken < max) {
      std::size_t left = static_cast<std::size_t>(end - at);
      const char* lf =
          static_cast<const char*>(std::memchr(at, '\n', std::min(left, kLongestNumber + 1)));
      if (lf == nullptr) {
        if (left > kLongestNumber) {
          words_ += taken;
          TooLong(at, left);
        }
        Carry(at, left);
        at = end;
        break;
      }
      std::size_t length = static_cast<std::size_t>(lf - at);
      if (!Number(at, length, words[n + taken])) {
        words_ += taken;
        Malformed(at, length, true);
      }
      ++taken;
      at = lf + 1;
    }
    n += taken;
    words_ += taken;
    at_ = static_cast<std::size_t>(at - Bytes());
  }
  return {words, n};
}
