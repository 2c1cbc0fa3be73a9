// The platform layer on POSIX systems.
#include "platform/Platform.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstring>
#include <ctime>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

namespace Platform {
namespace {

int argCount = 0;
char** argWords = nullptr;
char programPath[PATH_MAX + 1];
CtrlHandler ctrlHandler = nullptr;

// Names passed with their length; the system wants them NUL-terminated.
struct Name {
  char s[PATH_MAX + 1];
};

Name Terminated(const char* name, std::size_t len) {
  Name n;
  if (len > PATH_MAX) len = PATH_MAX;
  std::memcpy(n.s, name, len);
  n.s[len] = '\0';
  return n;
}

int Result(int r) { return r < 0 ? errno : 0; }

int Open(const char* name, std::size_t len, int flags, File& f) {
  do {
    f = ::open(Terminated(name, len).s, flags | O_RDWR | O_CLOEXEC, 0666);
  } while (f < 0 && errno == EINTR);
  return Result(f);
}

int WriteAll(int fd, const char* s, std::size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, s, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    s += w;
    n -= static_cast<std::size_t>(w);
  }
  return 0;
}

void CopyCut(const char* from, char* s, std::size_t cap) {
  std::size_t n = 0;
  while (n < cap && from[n] != '\0') {
    s[n] = from[n];
    ++n;
  }
  if (n < cap) s[n] = '\0';
}

// The console control events that the signals stand for.
std::uint32_t CtrlTypeOf(int sig) {
  switch (sig) {
    case SIGINT:
      return CTRL_C_EVENT;
    case SIGQUIT:
      return CTRL_BREAK_EVENT;
    case SIGHUP:
      return CTRL_CLOSE_EVENT;
    default:
      return CTRL_SHUTDOWN_EVENT;
  }
}

sigset_t CtrlSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGQUIT);
  sigaddset(&set, SIGHUP);
  sigaddset(&set, SIGTERM);
  return set;
}

// An event that the handler passes on gets the signal's own default action.
void DefaultAction(int sig) {
  std::signal(sig, SIG_DFL);
  sigset_t one;
  sigemptyset(&one);
  sigaddset(&one, sig);
  pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
  std::raise(sig);
}

void WaitForCtrlEvents() {
  sigset_t set = CtrlSignals();
  for (;;) {
    int sig = 0;
    if (sigwait(&set, &sig) != 0) continue;
    if (!ctrlHandler(CtrlTypeOf(sig))) DefaultAction(sig);
  }
}

// strerror_r comes in an XSI (int) and a GNU (char*) form.
[[maybe_unused]] const char* Chosen(int r, const char* s) { return r == 0 ? s : "unknown error"; }
[[maybe_unused]] const char* Chosen(const char* r, const char*) { return r; }

}  // namespace

void Start(int argc, char** argv) {
  // A console stream whose reader has gone fails its writes, which are
  // ignored, instead of ending the process.
  std::signal(SIGPIPE, SIG_IGN);
  argCount = argc;
  argWords = argv;
  ssize_t n = ::readlink("/proc/self/exe", programPath, PATH_MAX);
  if (n > 0) {
    programPath[n] = '\0';
  } else if (argc > 0) {
    CopyCut(argv[0], programPath, PATH_MAX);
    programPath[PATH_MAX] = '\0';
  }
}

void ExitProcess(std::uint8_t status) { ::_exit(status); }

File StdIn() { return STDIN_FILENO; }
File StdOut() { return STDOUT_FILENO; }
File StdErr() { return STDERR_FILENO; }
File InvalidFile() { return -1; }

void WriteConsole(File stream, const char* s, std::size_t n) { WriteAll(stream, s, n); }

bool FileExists(const char* name, std::size_t len) {
  struct stat st;
  return ::stat(Terminated(name, len).s, &st) == 0;
}

int FileCreate(const char* name, std::size_t len, File& f) {
  return Open(name, len, O_CREAT | O_TRUNC, f);
}

int FileOpenAppend(const char* name, std::size_t len, File& f) {
  return Open(name, len, O_APPEND, f);
}

int FileWrite(File f, const char* s, std::size_t n) { return WriteAll(f, s, n); }

int FileLength(File f, std::uint64_t& length) {
  struct stat st;
  if (::fstat(f, &st) != 0) return errno;
  length = static_cast<std::uint64_t>(st.st_size);
  return 0;
}

int FileClose(File f) { return Result(::close(f)); }

int FileErase(const char* name, std::size_t len) {
  return Result(::unlink(Terminated(name, len).s));
}

int FileRename(const char* from, std::size_t fromLen, const char* to, std::size_t toLen) {
  return Result(::rename(Terminated(from, fromLen).s, Terminated(to, toLen).s));
}

void ErrorText(int error, char* s, std::size_t cap) {
  char text[256];
  CopyCut(Chosen(strerror_r(error, text, sizeof text), text), s, cap);
  if (cap > 0) s[cap - 1] = '\0';
}

std::uint32_t TimeGetTime() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  std::uint64_t ms = static_cast<std::uint64_t>(ts.tv_sec) * 1000u +
                     static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
  return static_cast<std::uint32_t>(ms);
}

// There is no timer period to request on this platform.
std::uint32_t TimeBeginPeriod(std::uint32_t) { return 0; }
std::uint32_t TimeEndPeriod(std::uint32_t) { return 0; }

void GetSystemTime(SystemTime& t) {
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  std::tm tm;
  gmtime_r(&ts.tv_sec, &tm);
  t.year = static_cast<std::uint16_t>(tm.tm_year + 1900);
  t.month = static_cast<std::uint16_t>(tm.tm_mon + 1);
  t.dayOfWeek = static_cast<std::uint16_t>(tm.tm_wday);
  t.day = static_cast<std::uint16_t>(tm.tm_mday);
  t.hour = static_cast<std::uint16_t>(tm.tm_hour);
  t.minute = static_cast<std::uint16_t>(tm.tm_min);
  t.second = static_cast<std::uint16_t>(tm.tm_sec);
  t.milliseconds = static_cast<std::uint16_t>(ts.tv_nsec / 1000000);
}

static_assert(sizeof(std::recursive_mutex) <= sizeof(CriticalSection::opaque));
static_assert(alignof(std::recursive_mutex) <= alignof(CriticalSection));

void InitializeCriticalSection(CriticalSection& cs) { new (cs.opaque) std::recursive_mutex; }

void EnterCriticalSection(CriticalSection& cs) {
  std::launder(reinterpret_cast<std::recursive_mutex*>(cs.opaque))->lock();
}

void LeaveCriticalSection(CriticalSection& cs) {
  std::launder(reinterpret_cast<std::recursive_mutex*>(cs.opaque))->unlock();
}

void* Allocate(std::size_t size) { return std::malloc(size); }

// The signals are blocked in the calling thread before the waiting thread
// starts, which inherits the mask; no other thread exists at that point.
bool SetConsoleCtrlHandler(CtrlHandler handler, bool add) {
  if (!add || handler == nullptr || ctrlHandler != nullptr) return false;
  sigset_t set = CtrlSignals();
  sigset_t old;
  if (pthread_sigmask(SIG_BLOCK, &set, &old) != 0) return false;
  ctrlHandler = handler;
  try {
    std::thread(WaitForCtrlEvents).detach();
  } catch (const std::system_error&) {
    ctrlHandler = nullptr;
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return false;
  }
  return true;
}

std::uint32_t ArgCount() { return argCount > 1 ? static_cast<std::uint32_t>(argCount - 1) : 0; }

void ArgWord(std::uint32_t i, char* s, std::size_t cap) {
  const char* word = "";
  if (i == 0) {
    word = programPath;
  } else if (i <= ArgCount()) {
    word = argWords[i];
  }
  CopyCut(word, s, cap);
}

void CurrentDirectory(char* s, std::size_t cap) {
  char path[PATH_MAX + 1];
  if (::getcwd(path, sizeof path) == nullptr) path[0] = '\0';
  if (cap == 0) return;
  CopyCut(path, s, cap - 1);
  s[cap - 1] = '\0';
}

}  // namespace Platform
