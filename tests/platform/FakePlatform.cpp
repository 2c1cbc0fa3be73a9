#include "platform/FakePlatform.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// The double's own function of that name, not the system's macro.
#undef SetCurrentDirectory
#else
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>

namespace Fake {
namespace {

struct Rule {
  int error = 0;
  int nth = 0;  // 0: every call fails
  int seen = 0;
  std::function<void()> action;
  int actionNth = 0;
};

struct State {
  std::mutex m;
  // A read at a position seeks the file's one stream, then reads: one
  // thread at a time, as parts of a file read on many threads.
  std::mutex positioned;
  Rule rules[32];
  std::uint64_t lengthBias = 0;
  std::size_t shortWrite = 0;  // bytes a failing FileWrite or StreamWrite still writes
  std::vector<std::string> fileWrites, consoleWrites;
  std::set<Platform::File> locked;
  int writesWithoutLock = 0;
  std::vector<std::string> args{"/fake/dicer"};
  std::string cwd = "/fake/dir";
  std::atomic<std::uint32_t> clock{0};  // set by a test on any thread
  std::atomic<std::uint64_t> clockReads{0};
  std::uint32_t processors = 1;
  Platform::UtcTime time{2024, 3, 15, 14, 23, 5, 7};
  std::string out, err;
  Platform::ConsoleEventHandler handler = nullptr;
  bool eventsHeld = false;
  std::vector<std::FILE*> files;
};

State& S() {
  static State s;
  return s;
}

// Counts the call, runs its action when one is due, and tells whether it
// fails and with which error.
int Failure(Call c) {
  std::function<void()> action;
  int error = 0;
  {
    std::lock_guard<std::mutex> lock(S().m);
    Rule& r = S().rules[static_cast<int>(c)];
    ++r.seen;
    if (r.actionNth == r.seen) action = r.action;
    if (r.nth == 0 || r.nth == r.seen) error = r.error;
  }
  if (action) action();
  return error;
}

void Record(std::vector<std::string>& writes, const char* s, std::size_t n) {
  std::lock_guard<std::mutex> lock(S().m);
  writes.emplace_back(s, n);
}

constexpr Platform::File kFirstFile = 10;

std::FILE* Handle(Platform::File f) {
  return S().files.at(static_cast<std::size_t>(f - kFirstFile));
}

// The bytes as they are, with no line end translated.
void Flush(const std::string& s, std::FILE* stream) {
#ifdef _WIN32
  _setmode(_fileno(stream), _O_BINARY);
#endif
  std::fwrite(s.data(), 1, s.size(), stream);
  std::fflush(stream);
}

// Opening for appending as the real layers do (shared with other runs,
// which may rename and erase the file while it is open), a lock that
// excludes every other open of the file, and the file's identity: the
// system's own.
#ifdef _WIN32
int OpenAppending(const std::string& name, std::FILE*& h) {
  HANDLE file = ::CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return static_cast<int>(::GetLastError());
  int fd = _open_osfhandle(reinterpret_cast<std::intptr_t>(file), _O_APPEND | _O_BINARY);
  h = fd < 0 ? nullptr : _fdopen(fd, "a+b");
  return h != nullptr ? 0 : EIO;
}

HANDLE SystemHandle(std::FILE* h) { return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(h))); }

// The byte beyond any end of a file that the real layer locks.
int Lock(std::FILE* h, bool take) {
  OVERLAPPED at{};
  at.Offset = MAXDWORD;
  at.OffsetHigh = 0x7FFFFFFF;
  BOOL done = take ? ::LockFileEx(SystemHandle(h), LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at)
                   : ::UnlockFileEx(SystemHandle(h), 0, 1, 0, &at);
  return done ? 0 : static_cast<int>(::GetLastError());
}

bool SameFile(std::FILE* h, const std::string& name) {
  HANDLE named =
      ::CreateFileA(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (named == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION x, y;
  bool same = ::GetFileInformationByHandle(SystemHandle(h), &x) &&
              ::GetFileInformationByHandle(named, &y) && x.nFileIndexHigh == y.nFileIndexHigh &&
              x.nFileIndexLow == y.nFileIndexLow;
  ::CloseHandle(named);
  return same;
}
#else
int OpenAppending(const std::string& name, std::FILE*& h) {
  h = std::fopen(name.c_str(), "a+b");
  return h != nullptr ? 0 : errno;
}

int Lock(std::FILE* h, bool take) {
  return ::flock(fileno(h), take ? LOCK_EX : LOCK_UN) == 0 ? 0 : errno;
}

bool SameFile(std::FILE* h, const std::string& name) {
  struct stat held, named;
  return ::fstat(fileno(h), &held) == 0 && ::stat(name.c_str(), &named) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}
#endif

int Open(const std::string& name, Platform::File& f) {
  std::FILE* h = nullptr;
  if (int e = OpenAppending(name, h)) return e;
  S().files.push_back(h);
  f = static_cast<Platform::File>(S().files.size() - 1) + kFirstFile;
  return 0;
}

}  // namespace

void Fail(Call c, int error) {
  Rule& r = S().rules[static_cast<int>(c)];
  r.error = error;
  r.nth = 0;
}

void FailNth(Call c, int nth, int error) {
  Rule& r = S().rules[static_cast<int>(c)];
  r.error = error;
  r.nth = r.seen + nth;
}

void ShortWrite(int nth, std::size_t bytes, int error, Call c) {
  {
    std::lock_guard<std::mutex> lock(S().m);
    S().shortWrite = bytes;
  }
  FailNth(c, nth, error);
}

void AtCall(Call c, int nth, std::function<void()> action) {
  Rule& r = S().rules[static_cast<int>(c)];
  r.action = std::move(action);
  r.actionNth = r.seen + nth;
}

void SetLengthBias(std::uint64_t bias) { S().lengthBias = bias; }

std::vector<std::string> FileWrites() {
  std::lock_guard<std::mutex> lock(S().m);
  return S().fileWrites;
}

int Calls(Call c) {
  std::lock_guard<std::mutex> lock(S().m);
  return S().rules[static_cast<int>(c)].seen;
}

int WritesWithoutLock() {
  std::lock_guard<std::mutex> lock(S().m);
  return S().writesWithoutLock;
}

std::vector<std::string> ConsoleWrites() {
  std::lock_guard<std::mutex> lock(S().m);
  return S().consoleWrites;
}
void SetArgs(const std::vector<std::string>& words) { S().args = words; }
void SetCurrentDirectory(const std::string& dir) { S().cwd = dir; }
void SetClock(std::uint32_t ms) { S().clock = ms; }
std::uint32_t Clock() { return S().clock.load(); }
std::uint64_t ClockReads() { return S().clockReads.load(); }
void SetTime(const Platform::UtcTime& t) { S().time = t; }
void SetProcessorCount(std::uint32_t n) { S().processors = n; }

void Reset() {
  State& s = S();
  std::lock_guard<std::mutex> lock(s.m);
  for (Rule& r : s.rules) r = Rule{};
  s.lengthBias = 0;
  s.shortWrite = 0;
  s.fileWrites.clear();
  s.consoleWrites.clear();
  s.writesWithoutLock = 0;
  s.args = {"/fake/dicer"};
  s.cwd = "/fake/dir";
  s.clock = 0;
  s.clockReads = 0;
  s.processors = 1;
  s.time = Platform::UtcTime{2024, 3, 15, 14, 23, 5, 7};
  s.out.clear();
  s.err.clear();
}
std::string& Out() { return S().out; }
std::string& Err() { return S().err; }

bool ConsoleEventsHeld() { return S().eventsHeld; }

bool SendConsoleEvent(Platform::ConsoleEvent event) { return S().handler(event); }

}  // namespace Fake

namespace Platform {

using Fake::Call;
using Fake::Failure;
using Fake::S;

void Start(int, char**) {}

// Other threads may still be writing: the console is taken from them.
void Exit(std::uint8_t status) {
  std::lock_guard<std::mutex> lock(S().m);
  Fake::Flush(S().out, stdout);
  Fake::Flush(S().err, stderr);
  std::_Exit(status);
}

File StdIn() { return 0; }
File StdOut() { return 1; }
File StdErr() { return 2; }
File NoFile() { return -1; }

// A write is recorded once its bytes are on the console, under the same
// lock: a test that waits for the write to be recorded then finds them
// there, before any it writes itself.
int ConsoleWrite(File stream, const char* s, std::size_t n, std::uint32_t) {
  if (int e = Failure(Call::ConsoleWrite)) return e;
  std::lock_guard<std::mutex> lock(S().m);
  (stream == StdErr() ? S().err : S().out).append(s, n);
  S().consoleWrites.emplace_back(s, n);
  return 0;
}

int StreamWrite(File stream, const char* s, std::size_t n, std::size_t& taken) {
  int e = Failure(Call::StreamWrite);
  std::lock_guard<std::mutex> lock(S().m);
  taken = e == 0 ? n : std::min(n, S().shortWrite);
  (stream == StdErr() ? S().err : S().out).append(s, taken);
  return e;
}

// The captured console is neither a terminal nor a pipe.
StreamKind KindOf(File) { return StreamKind::Other; }

bool SameFile(File a, File b) { return a == b; }

char PathSeparator() { return '/'; }

bool FileExists(std::string_view name) { return std::filesystem::exists(std::string(name)); }

int FileOpenAppend(std::string_view name, File& f) {
  if (int e = Failure(Call::FileOpenAppend)) return e;
  return Fake::Open(std::string(name), f);
}

int FileLock(File f, std::uint32_t) {
  if (int e = Failure(Call::FileLock)) return e;
  int e = Fake::Lock(Fake::Handle(f), true);
  std::lock_guard<std::mutex> lock(S().m);
  if (e == 0) S().locked.insert(f);
  return e;
}

int FileUnlock(File f) {
  {
    std::lock_guard<std::mutex> lock(S().m);
    S().locked.erase(f);
  }
  return Fake::Lock(Fake::Handle(f), false);
}

bool FileIsNamed(File f, std::string_view name) {
  return Fake::SameFile(Fake::Handle(f), std::string(name));
}

// The length bias stands for whole lines before the file's real bytes.
// The action of a read at a position runs before any other such read
// begins, so that a file a test changes there is seen changed by every
// part read after it, on any thread.
int FileReadAt(File f, std::uint64_t pos, char* s, std::size_t n, std::size_t& got) {
  std::lock_guard<std::mutex> lock(S().positioned);
  if (int e = Failure(Call::FileReadAt)) return e;
  std::uint64_t bias = S().lengthBias;
  for (got = 0; got < n && pos < bias; ++got, ++pos) s[got] = (bias - pos) % 2 == 0 ? '\r' : '\n';
  std::FILE* h = Fake::Handle(f);
  if (std::fseek(h, static_cast<long>(pos - bias), SEEK_SET) != 0) return errno;
  got += std::fread(s + got, 1, n - got, h);
  return std::ferror(h) ? EIO : 0;
}

// Reading and writing a stream take a positioning in between.
bool Append(std::FILE* h, const char* s, std::size_t n) {
  return std::fseek(h, 0, SEEK_END) == 0 && std::fwrite(s, 1, n, h) == n && std::fflush(h) == 0;
}

// Files to read are opened in binary for reading; standard input is the
// process's own.
int FileOpenRead(std::string_view name, File& f) {
  if (int e = Failure(Call::FileOpenRead)) return e;
  std::FILE* h = std::fopen(std::string(name).c_str(), "rb");
  if (h == nullptr) return errno;
  S().files.push_back(h);
  f = static_cast<Platform::File>(S().files.size() - 1) + Fake::kFirstFile;
  return 0;
}

int FileRead(File f, char* s, std::size_t n, std::size_t& got) {
  if (int e = Failure(Call::FileRead)) return e;
  std::FILE* h = f == StdIn() ? stdin : Fake::Handle(f);
  got = std::fread(s, 1, n, h);
  return std::ferror(h) ? EIO : 0;
}

bool FileIsRegular(File f) {
  std::FILE* h = f == StdIn() ? stdin : Fake::Handle(f);
#ifdef _WIN32
  return ::GetFileType(Fake::SystemHandle(h)) == FILE_TYPE_DISK;
#else
  struct stat st;
  return ::fstat(fileno(h), &st) == 0 && S_ISREG(st.st_mode);
#endif
}

int FileWrite(File f, const char* s, std::size_t n) {
  {
    std::lock_guard<std::mutex> lock(S().m);
    if (S().locked.count(f) == 0) ++S().writesWithoutLock;
  }
  if (int e = Failure(Call::FileWrite)) {
    Append(Fake::Handle(f), s, std::min(n, S().shortWrite));
    return e;
  }
  Fake::Record(S().fileWrites, s, n);
  return Append(Fake::Handle(f), s, n) ? 0 : EIO;
}

int FileTruncate(File f, std::uint64_t length) {
  if (int e = Failure(Call::FileTruncate)) return e;
  std::FILE* h = Fake::Handle(f);
  std::fflush(h);
  std::uint64_t real = length - S().lengthBias;
#ifdef _WIN32
  return _chsize_s(_fileno(h), static_cast<long long>(real));
#else
  return ::ftruncate(fileno(h), static_cast<off_t>(real)) == 0 ? 0 : errno;
#endif
}

// Where reading stands in a file and where its end is, as the system
// tells them: the position of reading stays where it was. The stream's one
// position is moved on the way, so this goes under the lock of the reads
// at a position, which another part may be making meanwhile.
int PositionAndEnd(File f, long& at, long& end) {
  std::lock_guard<std::mutex> lock(S().positioned);
  std::FILE* h = f == StdIn() ? stdin : Fake::Handle(f);
  at = std::ftell(h);
  if (at < 0 || std::fseek(h, 0, SEEK_END) != 0) return errno;
  end = std::ftell(h);
  if (end < 0 || std::fseek(h, at, SEEK_SET) != 0) return errno;
  return 0;
}

int FileLength(File f, std::uint64_t& length) {
  if (int e = Failure(Call::FileLength)) return e;
  long at = 0, end = 0;
  if (int e = PositionAndEnd(f, at, end)) return e;
  length = static_cast<std::uint64_t>(end) + S().lengthBias;
  return 0;
}

int FileLengthLeft(File f, std::uint64_t& left) {
  if (int e = Failure(Call::FileLengthLeft)) return e;
  long at = 0, end = 0;
  if (int e = PositionAndEnd(f, at, end)) return e;
  left = static_cast<std::uint64_t>(end - at) + S().lengthBias;
  return 0;
}

int FileClose(File f) {
  {
    std::lock_guard<std::mutex> lock(S().m);
    S().locked.erase(f);
  }
  if (int e = Failure(Call::FileClose)) return e;
  return std::fclose(Fake::Handle(f)) == 0 ? 0 : EIO;
}

int FileErase(std::string_view name) {
  if (int e = Failure(Call::FileErase)) return e;
  return std::remove(std::string(name).c_str()) == 0 ? 0 : errno;
}

int FileRename(std::string_view from, std::string_view to) {
  if (int e = Failure(Call::FileRename)) return e;
  return std::rename(std::string(from).c_str(), std::string(to).c_str()) == 0 ? 0 : errno;
}

void ErrorText(int error, char* s, std::size_t cap) { std::snprintf(s, cap, "error %d", error); }

int OutOfMemoryError() { return 12; }

std::uint32_t MonotonicMs() {
  ++S().clockReads;
  return S().clock.load();
}
bool BeginFinePeriod() { return Failure(Call::BeginFinePeriod) == 0; }
bool EndFinePeriod() { return Failure(Call::EndFinePeriod) == 0; }

void UtcNow(UtcTime& t) { t = S().time; }

bool WatchConsoleEvents(ConsoleEventHandler handler) {
  if (Failure(Call::WatchConsoleEvents)) return false;
  S().handler = handler;
  return true;
}

void HoldConsoleEvents() { S().eventsHeld = true; }
void ReleaseConsoleEvents() { S().eventsHeld = false; }

std::uint32_t ArgCount() { return static_cast<std::uint32_t>(S().args.size() - 1); }

std::size_t ArgWord(std::uint32_t i, char* s, std::size_t cap) {
  std::string word = i < S().args.size() ? S().args[i] : "";
  std::size_t n = std::min(word.size(), cap);
  std::memcpy(s, word.data(), n);
  if (n < cap) s[n] = '\0';
  return word.size();
}

std::uint32_t ProcessorCount() { return S().processors; }

void CurrentDirectory(char* s, std::size_t cap) { std::snprintf(s, cap, "%s", S().cwd.c_str()); }

}  // namespace Platform
