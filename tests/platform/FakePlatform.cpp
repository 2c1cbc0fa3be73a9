#include "platform/FakePlatform.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <new>

namespace Fake {
namespace {

struct State {
  int failure[16] = {};
  std::vector<std::string> args{"/fake/dicer"};
  std::string cwd = "/fake/dir";
  std::uint32_t clock = 0;
  Platform::SystemTime time{2024, 3, 5, 15, 14, 23, 5, 7};
  std::string out, err;
  Platform::CtrlHandler handler = nullptr;
  std::vector<std::FILE*> files;
  std::vector<std::string> names;
};

State& S() {
  static State s;
  return s;
}

int Failure(Call c) { return S().failure[static_cast<int>(c)]; }

std::string Name(const char* name, std::size_t len) { return std::string(name, len); }

constexpr Platform::File kFirstFile = 10;

std::FILE* Handle(Platform::File f) {
  return S().files.at(static_cast<std::size_t>(f - kFirstFile));
}

int Open(const std::string& name, const char* mode, Platform::File& f) {
  std::FILE* h = std::fopen(name.c_str(), mode);
  if (h == nullptr) return errno;
  S().files.push_back(h);
  S().names.push_back(name);
  f = static_cast<Platform::File>(S().files.size() - 1) + kFirstFile;
  return 0;
}

void Flush(const std::string& s, int fd) {
  std::size_t done = 0;
  while (done < s.size()) {
    ssize_t w = ::write(fd, s.data() + done, s.size() - done);
    if (w <= 0) return;
    done += static_cast<std::size_t>(w);
  }
}

}  // namespace

void Fail(Call c, int error) { S().failure[static_cast<int>(c)] = error; }
void SetArgs(const std::vector<std::string>& words) { S().args = words; }
void SetCurrentDirectory(const std::string& dir) { S().cwd = dir; }
void SetClock(std::uint32_t ms) { S().clock = ms; }
std::uint32_t Clock() { return S().clock; }
void SetTime(const Platform::SystemTime& t) { S().time = t; }
std::string& Out() { return S().out; }
std::string& Err() { return S().err; }

bool SendCtrlEvent(std::uint32_t ct) { return S().handler(ct); }

}  // namespace Fake

namespace Platform {

using Fake::Call;
using Fake::Failure;
using Fake::S;

void Start(int, char**) {}

void ExitProcess(std::uint8_t status) {
  Fake::Flush(S().out, STDOUT_FILENO);
  Fake::Flush(S().err, STDERR_FILENO);
  ::_exit(status);
}

File StdIn() { return 0; }
File StdOut() { return 1; }
File StdErr() { return 2; }
File InvalidFile() { return -1; }

void WriteConsole(File stream, const char* s, std::size_t n) {
  static std::mutex m;
  std::lock_guard<std::mutex> lock(m);
  (stream == StdErr() ? S().err : S().out).append(s, n);
}

bool FileExists(const char* name, std::size_t len) {
  return std::filesystem::exists(Fake::Name(name, len));
}

int FileCreate(const char* name, std::size_t len, File& f) {
  if (int e = Failure(Call::FileCreate)) return e;
  return Fake::Open(Fake::Name(name, len), "w+b", f);
}

int FileOpenAppend(const char* name, std::size_t len, File& f) {
  if (int e = Failure(Call::FileOpenAppend)) return e;
  return Fake::Open(Fake::Name(name, len), "a+b", f);
}

int FileWrite(File f, const char* s, std::size_t n) {
  if (int e = Failure(Call::FileWrite)) return e;
  std::FILE* h = Fake::Handle(f);
  return std::fwrite(s, 1, n, h) == n && std::fflush(h) == 0 ? 0 : EIO;
}

int FileLength(File f, std::uint64_t& length) {
  if (int e = Failure(Call::FileLength)) return e;
  length = std::filesystem::file_size(S().names.at(static_cast<std::size_t>(f - Fake::kFirstFile)));
  return 0;
}

int FileClose(File f) {
  if (int e = Failure(Call::FileClose)) return e;
  return std::fclose(Fake::Handle(f)) == 0 ? 0 : EIO;
}

int FileErase(const char* name, std::size_t len) {
  if (int e = Failure(Call::FileErase)) return e;
  return std::remove(Fake::Name(name, len).c_str()) == 0 ? 0 : errno;
}

int FileRename(const char* from, std::size_t fromLen, const char* to, std::size_t toLen) {
  if (int e = Failure(Call::FileRename)) return e;
  return std::rename(Fake::Name(from, fromLen).c_str(), Fake::Name(to, toLen).c_str()) == 0 ? 0
                                                                                            : errno;
}

void ErrorText(int error, char* s, std::size_t cap) { std::snprintf(s, cap, "error %d", error); }

std::uint32_t TimeGetTime() { return S().clock; }
std::uint32_t TimeBeginPeriod(std::uint32_t) { return Failure(Call::TimeBeginPeriod) ? 97 : 0; }
std::uint32_t TimeEndPeriod(std::uint32_t) { return Failure(Call::TimeEndPeriod) ? 97 : 0; }

void GetSystemTime(SystemTime& t) { t = S().time; }

void InitializeCriticalSection(CriticalSection& cs) { new (cs.opaque) std::recursive_mutex; }

void EnterCriticalSection(CriticalSection& cs) {
  std::launder(reinterpret_cast<std::recursive_mutex*>(cs.opaque))->lock();
}

void LeaveCriticalSection(CriticalSection& cs) {
  std::launder(reinterpret_cast<std::recursive_mutex*>(cs.opaque))->unlock();
}

void* Allocate(std::size_t size) { return Failure(Call::Allocate) ? nullptr : std::malloc(size); }

bool SetConsoleCtrlHandler(CtrlHandler handler, bool add) {
  if (Failure(Call::SetConsoleCtrlHandler) || !add) return false;
  S().handler = handler;
  return true;
}

std::uint32_t ArgCount() { return static_cast<std::uint32_t>(S().args.size() - 1); }

void ArgWord(std::uint32_t i, char* s, std::size_t cap) {
  std::string word = i < S().args.size() ? S().args[i] : "";
  std::size_t n = std::min(word.size(), cap);
  std::memcpy(s, word.data(), n);
  if (n < cap) s[n] = '\0';
}

void CurrentDirectory(char* s, std::size_t cap) { std::snprintf(s, cap, "%s", S().cwd.c_str()); }

}  // namespace Platform
