#include "streams/FileBytes.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "process/Exit.h"
#include "text/Names.h"

namespace {

// Bytes read at a time: far more than one call's worth of work, and few
// enough that the words stay in the second-level cache until they are
// used; into a buffer on a page, 256 KiB took 0.95 of 128 KiB's time in a
// verification on one core.
constexpr std::size_t kBuffer = FileBytes::kReadBytes;
// A read goes to the start of the buffer's words, or as many bytes on as
// are kept of a word from the read before, which then stand at their
// start: the words are always aligned. The start is a page's, so that the
// system copies whole pages where a read keeps nothing (the usual case: a
// regular file's reads end on whole words); a read 32 bytes past a page
// cost a sixth of the copy's time more.
constexpr std::size_t kPage = 4096;

}  // namespace

FileBytes::FileBytes(std::string_view mode, const std::string& file)
    : mode_(mode),
      name_(Names::OfFile(file)),
      opened_{Platform::StdIn(), file != "-", false, 0, 0} {
  Allocate();
  if (opened_.owned) {
    if (int error = Platform::FileOpenRead(file, opened_.file)) {
      opened_.owned = false;
      Failed(error, "open");
      return;
    }
  }
  opened_.regular = Platform::FileIsRegular(opened_.file);
  if (opened_.regular) {
    int error = Platform::FileLengthLeft(opened_.file, opened_.size);
    if (error == 0) error = Platform::FileLength(opened_.file, opened_.lengthAtOpen);
    if (error != 0) Failed(error, "read");
  }
}

FileBytes::FileBytes(const FileBytes& whole, std::uint64_t from, std::optional<std::uint64_t> to,
                     std::size_t wordBytes, Parallel::Earliest* earliest)
    : mode_(whole.mode_),
      name_(whole.name_),
      opened_{whole.opened_.file, false, true, whole.opened_.size, whole.opened_.lengthAtOpen},
      part_(Part{to, wordBytes, from / wordBytes, earliest, false}),
      read_(from) {
  assert(whole.Splittable() && "a regular file");
  assert(from % wordBytes == 0 && (!to || *to >= from) && "a part of whole words");
  Allocate();
}

void FileBytes::Allocate() {
  buffer_ = Exit::NewArray<std::byte>(kPage + kBuffer + kWidest, "the input buffer");
  lead_ = (kPage - reinterpret_cast<std::uintptr_t>(buffer_.get()) % kPage) % kPage;
  at_ = end_ = lead_;
}

FileBytes::~FileBytes() {
  if (opened_.owned) Platform::FileClose(opened_.file);
}

Line<512> FileBytes::Lead() const {
  Line<512> line;
  line.Add(mode_).Add(": ").Add(name_);
  return line;
}

void FileBytes::Refuse(std::string_view why) {
  if (Refused()) return;
  refusal_.Add(why);
  if (part_ && part_->earliest != nullptr) part_->earliest->Found(Taken() / part_->wordBytes);
}

void FileBytes::Failed(int error, std::string_view operation) {
  char reason[96];
  Platform::ErrorText(error, reason, sizeof reason);
  Line<512> line;
  line.Add(mode_).Add(": cannot ").Add(operation).Add(' ').Add(name_).Add(": ").Add(reason);
  Refuse(line.View());
}

bool FileBytes::ReadMore() {
  std::size_t kept = Held();
  assert(kept < kWidest);
  std::memmove(Bytes() + lead_, Bytes() + at_, kept);
  at_ = lead_;
  end_ = lead_ + kept;
  std::size_t want = kBuffer;
  if (part_ && part_->until) {
    want = static_cast<std::size_t>(std::min<std::uint64_t>(want, *part_->until - read_));
  }
  if (want == 0) return false;
  if (part_ && part_->earliest != nullptr && part_->earliest->Before(part_->firstWord)) {
    part_->overtaken = true;
    return false;
  }
  std::size_t got = 0;
  int error = part_ ? Platform::FileReadAt(opened_.file, read_, Bytes() + end_, want, got)
                    : Platform::FileRead(opened_.file, Bytes() + end_, want, got);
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
void FileBytes::CheckWhole() {
  const std::uint64_t size = opened_.size;
  const std::uint64_t end = part_ && part_->until ? std::min(*part_->until, size) : size;
  if (!opened_.regular || (part_ && part_->overtaken) || read_ >= end) return;
  std::uint64_t now = 0;
  if (Platform::FileLength(opened_.file, now) == 0 && now >= opened_.lengthAtOpen) return;
  Line<512> line = Lead();
  line.Add(" shrank while it was read, after ").Number(read_);
  Refuse(line.Add(" of ").Number(size).Add(" bytes").View());
}
