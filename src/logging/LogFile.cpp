#include "logging/LogFile.h"

#include <algorithm>
#include <cassert>
#include <mutex>
#include <optional>

#include "platform/Platform.h"
#include "process/Clock.h"
#include "process/Console.h"
#include "process/Exit.h"
#include "text/Line.h"

namespace LogFile {
namespace {

constexpr std::size_t kLine = 512;
// The longest directory the log files can live in, and its separator.
constexpr std::size_t kLongestDirectory = 4096;
constexpr std::uint64_t kLimit = 0x8000000;  // 128 MiB
constexpr std::uint8_t kGenerations = 17;    // dicer.log, dicer001.log .. dicer016.log
constexpr char kLetters[] = "MWEF";
// A line's write holds the lock for a moment; a holder that keeps it this
// long is stuck or is not one of these runs.
constexpr std::uint32_t kLockWaitMs = 10000;

// Process-wide, as every thread's lines go to the one file: the file, the
// lock that orders the lines of the threads, and the failure that gave up
// the file while another thread was ending the run, which the closing step
// reports. What fails under the lock comes back as a value and is raised
// once the lock is free: a stop raised there would run the closing step,
// which takes the lock, on the thread that holds it.
struct Shared {
  // The directory with its separator; empty: the current directory.
  char directory[kLongestDirectory + 1] = {};
  std::size_t directoryLength = 0;
  bool open = false;
  Platform::File file = 0;
  std::mutex lock;
  std::optional<Exit::Error> unreported;
  // A line could not be written during the run, which ends on that
  // failure: the closing step, meeting the same fault again (a disk still
  // full), does not report it a second time.
  bool failed = false;
};
Shared log;

using FileName = Line<kLongestDirectory + 16>;
// What a step under the lock found: nothing, or the error to raise.
using Failure = std::optional<Exit::Error>;

// dicer.log for generation 0, dicer001.log to dicer016.log for the others,
// in the log's directory.
FileName NameOf(std::uint8_t generation) {
  FileName n;
  n.Add({log.directory, log.directoryLength}).Add("dicer");
  if (generation > 0) n.Number(generation, 3, '0');
  n.Add(".log");
  assert(!n.Cut() && "Open admits no directory too long for the names");
  return n;
}

bool Exists(std::uint8_t generation) {
  FileName n = NameOf(generation);
  return Platform::FileExists(n.View());
}

// A failed file operation is an unhandled error whose text names the
// operation and the file.
Failure FailureOf(int error, std::string_view operation, std::uint8_t generation = 0) {
  if (error == 0) return std::nullopt;
  return Exit::SystemError(error, operation, NameOf(generation).View());
}

// One call opens or creates the file, so that no run can empty what
// another has just written.
Failure OpenFile() {
  FileName n = NameOf(0);
  Platform::File f = Platform::NoFile();
  int error = Platform::FileOpenAppend(n.View(), f);
  if (error != 0) return FailureOf(error, Exists(0) ? "open" : "create");
  log.file = f;
  log.open = true;
  return std::nullopt;
}

Failure CloseFile() {
  if (!log.open) return std::nullopt;
  log.open = false;
  return FailureOf(Platform::FileClose(log.file), "close");
}

// The true length: a file beyond 4 GiB counts as over the limit.
Failure Size(std::uint64_t& length) {
  length = 0;
  return FailureOf(Platform::FileLength(log.file, length), "query the length of");
}

// Closes the file for good without a word and returns the failure, which
// the run reports and ends on: no later line, nor the closing step, meets
// the file again. When another thread ending the run has already taken the
// console, this thread's report cannot reach it; the closing step, which
// finds its line lost, reports the failure instead.
Failure GiveUp(int error, std::string_view operation, std::uint8_t generation = 0) {
  Platform::FileClose(log.file);
  log.open = false;
  Exit::Error e = Exit::SystemError(error, operation, NameOf(generation).View());
  if (Console::TakenElsewhere()) log.unreported = e;
  return e;
}

// Takes the lock that runs sharing the directory honour, on the file that
// is dicer.log now: when another run has rotated the file held, the new
// dicer.log is opened and locked instead. A file that cannot be locked is
// given up, so that no later line, nor the exit sequence, waits for it.
Failure Hold() {
  FileName current = NameOf(0);
  for (;;) {
    if (int error = Platform::FileLock(log.file, kLockWaitMs)) return GiveUp(error, "lock");
    if (Platform::FileIsNamed(log.file, current.View())) return std::nullopt;
    if (Failure f = CloseFile()) return f;
    if (Failure f = OpenFile()) return f;
  }
}

// Releases the file's lock when the line is written, also when the write
// fails on the way.
struct Held {
  Held() : failure(Hold()) {}
  ~Held() {
    if (log.open) Platform::FileUnlock(log.file);
  }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  Failure failure;
};

// A console event that comes while the generations move is put off until
// they have moved: a stop between two renames would leave a gap, and the
// next crossing would lose one generation more than it must.
struct EventsHeld {
  EventsHeld() { Platform::HoldConsoleEvents(); }
  ~EventsHeld() { Platform::ReleaseConsoleEvents(); }
  EventsHeld(const EventsHeld&) = delete;
  EventsHeld& operator=(const EventsHeld&) = delete;
};

// A generation that cannot be moved ends the run, and the full file is
// given up: otherwise the closing line would meet the same crossing, try
// the same move and report it a second time.
Failure MoveGenerations() {
  EventsHeld held;
  constexpr std::uint8_t oldest = kGenerations - 1;
  if (Exists(oldest)) {
    FileName n = NameOf(oldest);
    if (int error = Platform::FileErase(n.View())) return GiveUp(error, "erase", oldest);
  }
  for (int i = oldest - 1; i >= 0; --i) {
    auto from = static_cast<std::uint8_t>(i);
    if (!Exists(from)) continue;
    FileName a = NameOf(from), b = NameOf(from + 1);
    if (int error = Platform::FileRename(a.View(), b.View())) {
      return GiveUp(error, "rename", from);
    }
  }
  return std::nullopt;
}

// The generations move up while the full file is still held and locked, so
// that no other run can decide on the same crossing; then a fresh dicer.log
// is opened and locked.
Failure Rotate() {
  if (Failure f = MoveGenerations()) return f;
  if (Failure f = CloseFile()) return f;
  if (Failure f = OpenFile()) return f;
  return Hold();
}

// A run killed in the middle of a write, or a write whose fragment could
// not be cut off, may have left a fragment at the end of the file: the
// next line then starts with a line end of its own, so that it is never
// glued onto the fragment.
Failure Lead(std::uint64_t size, std::size_t& lead) {
  lead = 0;
  if (size == 0) return std::nullopt;
  char end[2] = {};
  std::size_t got = 0;
  std::uint64_t at = size < 2 ? 0 : size - 2;
  int error = Platform::FileReadAt(log.file, at, end, sizeof end, got);
  if (error != 0) return FailureOf(error, "read");
  bool ended = got == 2 && end[0] == '\r' && end[1] == '\n';
  lead = ended ? 0 : 2;
  return std::nullopt;
}

// The file's length and the lead its next line needs.
Failure End(std::uint64_t& size, std::size_t& lead) {
  if (Failure f = Size(size)) return f;
  return Lead(size, lead);
}

// A line's texts come from outside too (a directory's name, a system's
// error text): a control character in them is shown as '?', so that one
// line written is one line in the file and no text can forge another.
// Bytes above 127 stay, as parts of the characters of a name.
void MarkControls(char* s, std::size_t n) {
  for (std::size_t k = 0; k < n; ++k) {
    auto c = static_cast<unsigned char>(s[k]);
    if (c < 32 || c == 127) s[k] = '?';
  }
}

// The file's form of a line, without its line end, which it keeps room for.
Line<kLine - 2> FileLine(Module m, Level level, std::string_view text) {
  Platform::UtcTime t;
  Platform::UtcNow(t);
  Line<kLine - 2> line;
  line.Number(t.year, 4, '0').Number(t.month, 2, '0').Number(t.day, 2, '0').Add(' ');
  line.Number(t.hour, 2, '0').Number(t.minute, 2, '0').Number(t.second, 2, '0').Add('.');
  line.Number(t.milliseconds, 3, '0').Add(' ');
  line.Hex(Clock::Ticks(), 8, '0').Add(' ');
  line.Left(Modules::Name(m).substr(0, 8), 8).Add(' ');
  line.Add(kLetters[static_cast<int>(level)]).Add(' ').Add(text);
  return line;
}

// The check, the rotation and the write are one step under the file's
// lock, so runs sharing the log never tear each other's lines and rotate
// once per crossing. The line is kept behind a line end of its own, which
// goes out with it when the file ends in a fragment.
// The caller holds the log's lock.
Failure WriteLine(Module m, Level level, std::string_view text) {
  if (!log.open) return std::nullopt;
  char bytes[2 + kLine] = {'\r', '\n'};
  char* line = bytes + 2;
  std::size_t n = FileLine(m, level, text).View().copy(line, kLine - 2);
  MarkControls(line, n);
  line[n++] = '\r';
  line[n++] = '\n';
  Held held;
  if (held.failure) return held.failure;
  std::uint64_t size = 0;
  std::size_t lead = 0;
  if (Failure f = End(size, lead)) return f;
  if (size + lead + n > kLimit) {
    if (Failure f = Rotate()) return f;
    if (Failure f = End(size, lead)) return f;
  }
  // A line is in the file whole or not at all: what a failed write left
  // (a full disk) is cut off again, so that the next run's line can never
  // complete it into a line it was not; an interrupt that ends the process
  // at once waits for both.
  Exit::WholeWrite whole;
  int error = Platform::FileWrite(log.file, line - lead, n + lead);
  if (error != 0) Platform::FileTruncate(log.file, size);
  return FailureOf(error, "write");
}

Failure WriteFile(Module m, Level level, std::string_view text) {
  Failure f = WriteLine(m, level, text);
  if (f) log.failed = true;
  return f;
}

void RaiseIf(const Failure& f) {
  if (f) Exit::Raise(*f);
}

void WriteTicks() {
  Line<16> line;
  Write(Module::Log, Level::Message, line.Add("ticks ").Hex(Clock::Ticks(), 8).View());
}

// A failure that gave up the file while another thread ended the run is
// reported here, in place of the closing line it took away. A closing
// line that fails after a line of the run failed, and was reported, is
// the same fault met again: the file is closed without a second report,
// and the run ends with the status of the first.
Failure CloseUnderLock(std::string_view lastLine) {
  if (log.unreported) return log.unreported;
  const bool reported = log.failed;
  Failure f = WriteFile(Module::Log, Level::Message, lastLine);
  if (f && reported) {
    CloseFile();
    return std::nullopt;
  }
  if (f) return f;
  return CloseFile();
}

void Close() {
  Line<64> line;
  line.Add("DoneModule rc ").Number(Exit::ReturnCode());
  Failure failure;
  {
    std::lock_guard held(log.lock);
    failure = CloseUnderLock(line.View());
  }
  RaiseIf(failure);
}

}  // namespace

// A directory too long for the names is refused as the system refuses a
// name too long, rather than cut to another directory's name.
void Open(std::string_view directory) {
  if (directory.size() >= kLongestDirectory) {
    Exit::Raise(Exit::ErrorOf(0, "create dicer.log: the log directory's name is too long"));
  }
  log.directoryLength = directory.copy(log.directory, kLongestDirectory);
  if (!directory.empty() && directory.back() != '/' && directory.back() != '\\') {
    log.directory[log.directoryLength++] = Platform::PathSeparator();
  }
  {
    std::lock_guard held(log.lock);
    RaiseIf(OpenFile());
  }
  Write(Module::None, Level::Message, "========================================");
  Register(Module::Log, "Log");
  WriteTicks();
  Exit::AddClosingStep(Close);
}

// The lock is free for the screen's line and before the stop, so that an
// exit sequence already running on another thread can still write the
// log's closing line.
void Register(Module m, std::string_view name) {
  std::optional<Modules::Message> refusal;
  Failure failure;
  {
    std::lock_guard held(log.lock);
    refusal = Modules::Enter(m, name);
    if (!refusal) {
      failure =
          WriteFile(Module::Log, Level::Message, Modules::Described("Register ", m, name).View());
    }
  }
  RaiseIf(failure);
  if (!refusal) return;
  Write(Module::Log, Level::Fatal, refusal->View(), true);
  Exit::Stop();
}

// The screen's line goes out once the log's lock is free: a console that
// does not take it must not hold up the exit sequence's closing line. On
// the screen the module's whole name shows.
void Write(Module m, Level level, std::string_view text, bool screen) {
  Line<kLine> shown;
  Failure failure;
  {
    std::lock_guard held(log.lock);
    failure = WriteFile(m, level, text);
    if (screen) shown.Add(kLetters[static_cast<int>(level)]).Add(' ').Add(Modules::Name(m));
  }
  RaiseIf(failure);
  if (!screen) return;
  Console::WriteLine(Console::Stream::Out, shown.Add(' ').Add(text).View());
}

}  // namespace LogFile
