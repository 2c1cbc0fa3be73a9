#include "streams/WordInput.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <limits>

#include "process/Exit.h"
#include "text/Line.h"
#include "text/Names.h"

namespace {

// Bytes read at a time: far more than one call's worth of work, and few
// enough that the words stay in the second-level cache until they are
// used; into a buffer on a page, 256 KiB took 0.95 of 128 KiB's time in a
// verification on one core.
constexpr std::size_t kBuffer = WordInput::kReadBytes;
// A read goes to the start of the buffer's words, or as many bytes on as
// are kept of a word from the read before, which then stand at their
// start: the words are always aligned. The start is a page's, so that the
// system copies whole pages where a read keeps nothing (the usual case: a
// regular file's reads end on whole words); a read 32 bytes past a page
// cost a sixth of the copy's time more.
constexpr std::size_t kPage = 4096;
constexpr std::size_t kWidest = 8;
// Words of text lines given at a time.
constexpr std::size_t kNumbers = 16 * 1024;

}  // namespace

WordInput::WordInput(std::string_view mode, const std::string& file, WordFormat format,
                     std::uint64_t largest)
    : mode_(mode),
      format_(format),
      largest_(largest),
      longestLine_(Words::LongestLineOf(largest)),
      name_(Names::OfFile(file)),
      owned_(file != "-") {
  assert((largest & (largest + 1)) == 0 && "the largest word of a width: all ones");
  Allocate();
  file_ = Platform::StdIn();
  if (owned_) {
    if (int error = Platform::FileOpenRead(file, file_)) {
      owned_ = false;
      Failed(error, "open");
      return;
    }
  }
  regular_ = Platform::FileIsRegular(file_);
  if (regular_) {
    int error = Platform::FileLengthLeft(file_, size_);
    if (error == 0) error = Platform::FileLength(file_, lengthAtOpen_);
    if (error != 0) Failed(error, "read");
  }
}

WordInput::WordInput(const WordInput& whole, std::uint64_t from, std::optional<std::uint64_t> to,
                     Parallel::Earliest* earliest)
    : mode_(whole.mode_),
      format_(whole.format_),
      largest_(whole.largest_),
      longestLine_(whole.longestLine_),
      name_(whole.name_),
      file_(whole.file_),
      owned_(false),
      regular_(true),
      size_(whole.size_),
      lengthAtOpen_(whole.lengthAtOpen_),
      bytes_(from),
      read_(from),
      part_(true),
      until_(to),
      first_(from / Words::BytesOf(format_)),
      earliest_(earliest) {
  assert(whole.Splittable() && "a regular file of words");
  assert(from % Words::BytesOf(format_) == 0 && (!to || *to >= from) && "a part of whole words");
  Allocate();
}

void WordInput::Allocate() {
  buffer_ = Exit::NewArray<std::byte>(kPage + kBuffer + kWidest, "the input buffer");
  lead_ = (kPage - reinterpret_cast<std::uintptr_t>(buffer_.get()) % kPage) % kPage;
  if (Words::IsText(format_)) {
    numbers_ = Exit::NewArray<std::byte>(kNumbers * kWidest, "the input buffer");
  }
}

WordInput::~WordInput() {
  if (owned_) Platform::FileClose(file_);
}

void WordInput::Refuse(std::string_view why) {
  if (Refused()) return;
  refusal_.Add(why);
  if (earliest_ != nullptr) earliest_->Found(Words());
}

void WordInput::Failed(int error, std::string_view operation) {
  char reason[96];
  Platform::ErrorText(error, reason, sizeof reason);
  Line<512> line;
  line.Add(mode_).Add(": cannot ").Add(operation).Add(' ').Add(name_).Add(": ").Add(reason);
  Refuse(line.View());
}

bool WordInput::ReadMore() {
  std::size_t kept = end_ - at_;
  assert(kept < kWidest);
  std::memmove(Bytes() + lead_, Bytes() + at_, kept);
  at_ = lead_;
  end_ = lead_ + kept;
  std::size_t want = kBuffer;
  if (until_) want = static_cast<std::size_t>(std::min<std::uint64_t>(want, *until_ - read_));
  if (want == 0) return false;
  if (earliest_ != nullptr && earliest_->Before(first_)) {
    overtaken_ = true;
    return false;
  }
  std::size_t got = 0;
  int error = part_ ? Platform::FileReadAt(file_, read_, Bytes() + end_, want, got)
                    : Platform::FileRead(file_, Bytes() + end_, want, got);
  if (error != 0) {
    Failed(error, "read");
    return false;
  }
  end_ += got;
  read_ += got;
  return got > 0;
}

// A regular file that gives fewer bytes than its length said has shrunk,
// and is now shorter; or its length is one the system misstates (a file
// of /sys says 4096 bytes and holds a few) and is as long as ever: that
// file has ended as a stream ends.
void WordInput::CheckWhole() {
  if (!regular_ || overtaken_ || read_ >= std::min(until_.value_or(size_), size_)) return;
  std::uint64_t now = 0;
  if (Platform::FileLength(file_, now) == 0 && now >= lengthAtOpen_) return;
  Line<512> line;
  line.Add(mode_).Add(": ").Add(name_).Add(" shrank while it was read, after ").Number(read_);
  Refuse(line.Add(" of ").Number(size_).Add(" bytes").View());
}

bool WordInput::Ready() {
  const std::size_t width = Words::BytesOf(format_);
  while (end_ - at_ < width) {
    if (ReadMore()) continue;
    if (Refused()) return false;
    if (end_ > at_) {
      Line<512> line;
      line.Add(mode_).Add(": ").Add(name_);
      line.Add(width == 2 ? " ends in half a word, after " : " ends in part of a word, after ");
      line.Number(read_);
      Refuse(line.Add(" bytes").View());
      return false;
    }
    CheckWhole();
    return false;
  }
  return true;
}

template <typename Word>
std::span<const Word> WordInput::NextOf(std::size_t max) {
  if (Refused()) return {};
  if (Words::IsText(format_)) return NextOfText<Word>(max);
  assert(Words::BytesOf(format_) == sizeof(Word) && "words of the format's width");
  if (max == 0 || !Ready()) return {};
  assert(at_ % sizeof(Word) == 0);
  std::size_t n = std::min(max, (end_ - at_) / sizeof(Word));
  Word* words = reinterpret_cast<Word*>(Bytes() + at_);
  Words::InByteOrder(words, n, format_);
  n = Admitted(words, n, bytes_ / sizeof(Word));
  at_ += sizeof(Word) * n;
  bytes_ += sizeof(Word) * n;
  return {words, n};
}

// The words are looked at only where some could be above the largest;
// the first that is is refused with its number, counted from 1.
template <typename Word>
std::size_t WordInput::Admitted(const Word* words, std::size_t n, std::uint64_t first) {
  if (largest_ >= std::numeric_limits<Word>::max()) return n;
  // The largest is all ones: a word above it has a bit set beyond them.
  const auto beyond = static_cast<Word>(~largest_);
  Word above = 0;
  for (std::size_t k = 0; k < n; ++k) above |= static_cast<Word>(words[k] & beyond);
  if (above == 0) return n;
  std::size_t k = 0;
  while (words[k] <= largest_) ++k;
  Line<512> line;
  line.Add(mode_).Add(": ").Add(name_).Add(" word ").Number(first + k + 1).Add(": ");
  line.Number(words[k]).Add(" is not a number from 0 to ").Number(largest_);
  Refuse(line.View());
  return k;
}

// Anything but a number refuses the input with the line's number and what it
// held: the characters held of it (all, or the first of a line carried
// from read to read), of its length in all, and "..." where it held more
// or its end was not seen (a line longer than any number is refused at
// once).
void WordInput::Malformed(std::string_view held, std::size_t length, bool ended) {
  Line<512> line;
  line.Add(mode_).Add(": ").Add(name_).Add(" line ").Number(words_ + 1).Add(": '");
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
  Refuse(line.View());
}

// A line that has run past the longest number without its end.
void WordInput::TooLong(const char* s, std::size_t available) {
  std::size_t seen = std::min(available, sizeof line_ + 1);
  const char* lf = static_cast<const char*>(std::memchr(s, '\n', seen));
  if (lf == nullptr) return Malformed({s, seen}, seen, false);
  std::size_t length = static_cast<std::size_t>(lf - s);
  Malformed({s, length}, length, true);
}

std::string_view WordInput::Carried() const { return {line_, std::min(lineLength_, sizeof line_)}; }

// A line's start kept from one read to the next.
void WordInput::Carry(const char* s, std::size_t length) {
  std::size_t room = sizeof line_ - std::min(lineLength_, sizeof line_);
  std::memcpy(line_ + (sizeof line_ - room), s, std::min(room, length));
  lineLength_ += length;
}

std::optional<std::uint64_t> WordInput::EndCarried() {
  std::optional<std::uint64_t> word = Words::NumberOfLine(Carried(), largest_);
  if (!word) {
    Malformed(Carried(), lineLength_, true);
    return std::nullopt;
  }
  ++words_;
  lineLength_ = 0;
  return word;
}

// Lines are taken where they lie in the buffer; only a line that a read
// cuts in two is put together in the line kept. Every line is a word, so
// the words so far number the lines.
template <typename Word>
std::span<const Word> WordInput::NextOfText(std::size_t max) {
  assert(largest_ <= std::numeric_limits<Word>::max() && "words wide enough for the largest");
  max = std::min(max, kNumbers);
  Word* words = reinterpret_cast<Word*>(numbers_.get());
  std::size_t n = 0;
  // The line carried, now whole, as the next word; false where it is
  // refused.
  auto endCarried = [&] {
    std::optional<std::uint64_t> word = EndCarried();
    if (word) words[n++] = static_cast<Word>(*word);
    return word.has_value();
  };
  while (n < max) {
    if (at_ == end_ && !ReadMore()) {
      if (!Refused() && lineLength_ > 0) endCarried();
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
        if (!endCarried()) break;
      } else if (lineLength_ > longestLine_) {
        Malformed(Carried(), lineLength_, false);
        break;
      }
      continue;
    }
    // The lines whole in the buffer: a number is at most longestLine_
    // characters before its LF, so a line end is looked for that far at
    // most.
    const char* at = from;
    std::size_t taken = 0;
    while (n + taken < max) {
      std::size_t left = static_cast<std::size_t>(end - at);
      const char* lf =
          static_cast<const char*>(std::memchr(at, '\n', std::min(left, longestLine_ + 1)));
      if (lf == nullptr) {
        if (left > longestLine_) {
          words_ += taken;
          TooLong(at, left);
          return {words, n + taken};
        }
        Carry(at, left);
        at = end;
        break;
      }
      std::size_t length = static_cast<std::size_t>(lf - at);
      std::optional<std::uint64_t> word =
          Words::NumberOfLine<Words::DigitsOf(std::numeric_limits<Word>::max())>({at, length},
                                                                                 largest_);
      if (!word) {
        words_ += taken;
        Malformed({at, length}, length, true);
        return {words, n + taken};
      }
      words[n + taken] = static_cast<Word>(*word);
      ++taken;
      at = lf + 1;
    }
    n += taken;
    words_ += taken;
    at_ = static_cast<std::size_t>(at - Bytes());
  }
  return {words, n};
}

template std::span<const std::uint16_t> WordInput::NextOf(std::size_t);
template std::span<const std::uint32_t> WordInput::NextOf(std::size_t);
template std::span<const std::uint64_t> WordInput::NextOf(std::size_t);

std::size_t WordInput::NextWidened(std::uint64_t* into, std::size_t max) {
  auto widen = [into](auto words) {
    std::copy(words.begin(), words.end(), into);
    return words.size();
  };
  switch (Words::BitsOf(format_)) {
    case 16:
      return widen(NextOf<std::uint16_t>(max));
    case 32:
      return widen(NextOf<std::uint32_t>(max));
    default:
      return widen(NextOf<std::uint64_t>(max));
  }
}
