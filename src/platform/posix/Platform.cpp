// The platform layer on POSIX systems.
// Long because it is the whole of the system's interface: files, streams,
// console events, threads, time and the lock between processes.
#include "platform/Platform.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/CommandLine.h"

namespace Platform {
namespace {

// The platform's own error number for a log name that is not a regular
// file; above every errno value.
constexpr int kNotRegularFile = 4096;
constexpr int kLockHeldElsewhere = 4097;
// The signal-waiting thread runs the exit sequence, which needs little.
constexpr std::size_t kEventThreadStack = 256 * 1024;

// A file's descriptor: every handle of this layer is one.
int Fd(File f) { return static_cast<int>(f); }

// Calls again while a signal interrupts the call: its first result that
// no signal cut short.
template <typename Call>
auto Retried(Call call) {
  decltype(call()) result;
  do {
    result = call();
  } while (result < 0 && errno == EINTR);
  return result;
}

// Process-wide, as the process has one command line, set at its start and
// read from any thread: its words and the program file's path.
struct Arguments {
  int count = 0;
  char** words = nullptr;
  char programPath[PATH_MAX + 1] = {};
};
Arguments arguments;
// Process-wide, as the signals are the process's: the one handler of their
// console events, installed once, and the signals it is given.
ConsoleEventHandler eventHandler = nullptr;
sigset_t watched;

// Names come as views; the system wants them NUL-terminated.
struct Name {
  char s[PATH_MAX + 1];
};

Name Terminated(std::string_view name) {
  Name n;
  std::size_t len = std::min<std::size_t>(name.size(), PATH_MAX);
  std::memcpy(n.s, name.data(), len);
  n.s[len] = '\0';
  return n;
}

int Result(int r) { return r < 0 ? errno : 0; }

// A stream that the process was started without is opened on the null
// device, so that no file the program opens later takes its number.
void OpenMissingStandardStreams() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    int null = ::open("/dev/null", O_RDWR);
    if (null >= 0 && null != fd) {
      ::dup2(null, fd);
      ::close(null);
    }
  }
}

int RefuseIrregular(File f) {
  struct stat st;
  if (::fstat(Fd(f), &st) != 0) return errno;
  return S_ISREG(st.st_mode) ? 0 : kNotRegularFile;
}

int WriteAll(int fd, const char* s, std::size_t n, std::size_t& taken) {
  for (taken = 0; taken < n;) {
    ssize_t w = Retried([&] { return ::write(fd, s + taken, n - taken); });
    if (w < 0) return errno;
    taken += static_cast<std::size_t>(w);
  }
  return 0;
}

// The console events that the signals stand for.
ConsoleEvent EventOf(int sig) {
  switch (sig) {
    case SIGINT:
      return ConsoleEvent::Interrupt;
    case SIGQUIT:
      return ConsoleEvent::Break;
    case SIGHUP:
      return ConsoleEvent::Close;
    default:
      return ConsoleEvent::Shutdown;
  }
}

constexpr int kEventSignals[] = {SIGINT, SIGQUIT, SIGHUP, SIGTERM};

sigset_t EventSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kEventSignals) sigaddset(&set, sig);
  return set;
}

// The event signals that the process was not started with ignored: an
// ignored signal that the waiting thread blocked would be kept pending
// and taken, where the caller who ignored it meant it to be dropped.
sigset_t NotIgnored() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kEventSignals) {
    struct sigaction now;
    if (::sigaction(sig, nullptr, &now) == 0 && now.sa_handler == SIG_IGN) continue;
    sigaddset(&set, sig);
  }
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

// A detached thread of a small stack, which inherits the blocked mask.
bool StartThread(void* (*body)(void*), void* argument) {
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return false;
  pthread_t thread;
  bool started = pthread_attr_setstacksize(&attr, kEventThreadStack) == 0 &&
                 pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED) == 0 &&
                 pthread_create(&thread, &attr, body, argument) == 0;
  pthread_attr_destroy(&attr);
  return started;
}

void* HandleEvent(void* signal) {
  int sig = static_cast<int>(reinterpret_cast<std::intptr_t>(signal));
  if (!eventHandler(EventOf(sig))) DefaultAction(sig);
  return nullptr;
}

// Each event is handled on a thread of its own, as Windows calls its
// handler: the waiting thread goes on taking events while a stop runs the
// exit sequence, so that a second stop can end the process (Exit::Interrupt).
// Where no thread can start, the event is handled here.
void* WaitForEvents(void*) {
  for (;;) {
    int sig = 0;
    if (sigwait(&watched, &sig) != 0) continue;
    void* argument = reinterpret_cast<void*>(static_cast<std::intptr_t>(sig));
    if (!StartThread(HandleEvent, argument)) HandleEvent(argument);
  }
}

bool StartEventThread() { return StartThread(WaitForEvents, nullptr); }

// Prepends "/" and name to the path's text in s, keeping its first cap - 1
// characters.
void Prepend(char* s, std::size_t cap, const char* name) {
  std::size_t have = std::strlen(s);
  std::size_t add = std::min(1 + std::strlen(name), cap - 1);
  std::size_t keep = std::min(have, cap - 1 - add);
  std::memmove(s + add, s, keep);
  s[0] = '/';
  std::memcpy(s + 1, name, add - 1);
  s[add + keep] = '\0';
}

// The entry of the directory parent that is the directory `of`.
bool FindEntry(int parent, const struct stat& of, char* name, std::size_t cap) {
  int fd = ::openat(parent, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* d = fd < 0 ? nullptr : ::fdopendir(fd);
  if (d == nullptr) {
    if (fd >= 0) ::close(fd);
    return false;
  }
  bool found = false;
  while (dirent* e = ::readdir(d)) {
    struct stat st;
    if (::fstatat(parent, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_dev == of.st_dev &&
        st.st_ino == of.st_ino && std::strcmp(e->d_name, "..") != 0 &&
        std::strcmp(e->d_name, ".") != 0) {
      CommandLine::CopyCut(e->d_name, name, cap - 1);
      name[cap - 1] = '\0';
      found = true;
      break;
    }
  }
  ::closedir(d);
  return found;
}

// The path of a directory too deep for getcwd, found by walking up to the
// root; only its first cap - 1 characters are kept.
void WalkUpToRoot(char* s, std::size_t cap) {
  s[0] = '\0';
  int dir = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  while (dir >= 0) {
    struct stat here, up;
    int parent = ::openat(dir, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    char name[NAME_MAX + 1];
    bool ok = parent >= 0 && ::fstat(dir, &here) == 0 && ::fstat(parent, &up) == 0;
    bool root = ok && here.st_dev == up.st_dev && here.st_ino == up.st_ino;
    ::close(dir);
    if (!ok || root || !FindEntry(parent, here, name, sizeof name)) {
      if (parent >= 0) ::close(parent);
      if (root && s[0] == '\0') Prepend(s, cap, "");
      return;
    }
    Prepend(s, cap, name);
    dir = parent;
  }
}

// strerror_r comes in an XSI (int) and a GNU (char*) form.
[[maybe_unused]] const char* Chosen(int r, const char* s) { return r == 0 ? s : "unknown error"; }
[[maybe_unused]] const char* Chosen(const char* r, const char*) { return r; }

}  // namespace

void Start(int argc, char** argv) {
  OpenMissingStandardStreams();
  // A console stream whose reader has gone, or a file past the size limit,
  // fails its writes instead of ending the process.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  arguments.count = argc;
  arguments.words = argv;
  // Linux names the program file under /proc; elsewhere word 0 is what
  // the caller called it.
  char* path = arguments.programPath;
  ssize_t n = ::readlink("/proc/self/exe", path, PATH_MAX);
  if (n > 0) {
    path[n] = '\0';
  } else if (argc > 0) {
    CommandLine::CopyCut(argv[0], path, PATH_MAX);
    path[PATH_MAX] = '\0';
  }
}

void Exit(std::uint8_t status) { ::_exit(status); }

File StdIn() { return STDIN_FILENO; }
File StdOut() { return STDOUT_FILENO; }
File StdErr() { return STDERR_FILENO; }
File NoFile() { return -1; }

namespace {

// Waits until the stream takes bytes, for at most waitMs.
bool Writable(int fd, std::uint32_t waitMs) {
  if (waitMs == kWaitForever) return true;
  pollfd p{fd, POLLOUT, 0};
  int ready = Retried(
      [&] { return ::poll(&p, 1, static_cast<int>(std::min<std::uint32_t>(waitMs, INT_MAX))); });
  return ready != 0;
}

}  // namespace

// A pipe that polls writable has room for a whole page, so a line goes out
// at once; a write that meets no room blocks only where no bound is set.
int ConsoleWrite(File stream, const char* s, std::size_t n, std::uint32_t waitMs) {
  int fd = Fd(stream);
  while (n > 0) {
    if (!Writable(fd, waitMs)) return 0;
    // Interrupted, it looks for room again, so that the bound holds.
    ssize_t w = ::write(fd, s, n);
    if (w < 0 && errno == EINTR) continue;
    if (w < 0) return errno == EPIPE ? 0 : errno;
    s += w;
    n -= static_cast<std::size_t>(w);
  }
  return 0;
}

int StreamWrite(File stream, const char* s, std::size_t n, std::size_t& taken) {
  int error = WriteAll(Fd(stream), s, n, taken);
  return error == EPIPE ? kReaderGone : error;
}

StreamKind KindOf(File stream) {
  if (::isatty(Fd(stream))) return StreamKind::Terminal;
  struct stat st;
  if (::fstat(Fd(stream), &st) != 0) return StreamKind::Other;
  return S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode) ? StreamKind::Pipe : StreamKind::Other;
}

bool SameFile(File a, File b) {
  struct stat sa, sb;
  if (::fstat(static_cast<int>(a), &sa) != 0 || ::fstat(static_cast<int>(b), &sb) != 0) return true;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool FileExists(std::string_view name) {
  struct stat st;
  return ::stat(Terminated(name).s, &st) == 0;
}

// Non-blocking, so that a FIFO or a device under the name cannot hold the
// open; it is refused right after.
int FileOpenAppend(std::string_view name, File& f) {
  int flags = O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK;
  f = Retried([&] { return ::open(Terminated(name).s, flags, 0666); });
  if (f < 0) return errno;
  int refused = RefuseIrregular(f);
  if (refused != 0) {
    ::close(Fd(f));
    f = NoFile();
  }
  return refused;
}

// flock cannot wait for a bounded time: it is tried, with pauses growing
// from 50 microseconds to 5 milliseconds in between.
int FileLock(File f, std::uint32_t waitMs) {
  std::uint32_t start = MonotonicMs();
  long pause = 50'000;
  for (;;) {
    if (::flock(Fd(f), LOCK_EX | LOCK_NB) == 0) return 0;
    if (errno != EWOULDBLOCK && errno != EINTR) return errno;
    if (MonotonicMs() - start >= waitMs) return kLockHeldElsewhere;
    timespec t{0, pause};
    ::nanosleep(&t, nullptr);
    pause = std::min(pause * 2, 5'000'000L);
  }
}

int FileUnlock(File f) { return Result(::flock(Fd(f), LOCK_UN)); }

bool FileIsNamed(File f, std::string_view name) {
  struct stat held, named;
  return ::fstat(Fd(f), &held) == 0 && ::stat(Terminated(name).s, &named) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

int FileReadAt(File f, std::uint64_t pos, char* s, std::size_t n, std::size_t& got) {
  ssize_t r = Retried([&] { return ::pread(Fd(f), s, n, static_cast<off_t>(pos)); });
  if (r < 0) return errno;
  got = static_cast<std::size_t>(r);
  return 0;
}

// A FIFO's open waits for its writer, as every reader's does.
int FileOpenRead(std::string_view name, File& f) {
  f = Retried([&] { return ::open(Terminated(name).s, O_RDONLY | O_CLOEXEC); });
  return f < 0 ? errno : 0;
}

int FileRead(File f, char* s, std::size_t n, std::size_t& got) {
  ssize_t r = Retried([&] { return ::read(Fd(f), s, n); });
  if (r < 0) return errno;
  got = static_cast<std::size_t>(r);
  return 0;
}

bool FileIsRegular(File f) {
  struct stat st;
  return ::fstat(Fd(f), &st) == 0 && S_ISREG(st.st_mode);
}

int FileWrite(File f, const char* s, std::size_t n) {
  std::size_t taken;
  return WriteAll(Fd(f), s, n, taken);
}

int FileLength(File f, std::uint64_t& length) {
  struct stat st;
  if (::fstat(Fd(f), &st) != 0) return errno;
  length = static_cast<std::uint64_t>(st.st_size);
  return 0;
}

int FileLengthLeft(File f, std::uint64_t& left) {
  struct stat st;
  if (::fstat(Fd(f), &st) != 0) return errno;
  off_t at = ::lseek(Fd(f), 0, SEEK_CUR);
  if (at < 0) return errno;
  left = st.st_size > at ? static_cast<std::uint64_t>(st.st_size - at) : 0;
  return 0;
}

int FileTruncate(File f, std::uint64_t length) {
  int done = Retried([&] { return ::ftruncate(Fd(f), static_cast<off_t>(length)); });
  return done == 0 ? 0 : errno;
}

int FileClose(File f) { return Result(::close(Fd(f))); }

int FileErase(std::string_view name) { return Result(::unlink(Terminated(name).s)); }

int FileRename(std::string_view from, std::string_view to) {
  return Result(::rename(Terminated(from).s, Terminated(to).s));
}

void ErrorText(int error, char* s, std::size_t cap) {
  char text[256];
  const char* said = error == kNotRegularFile ? "not a regular file"
                     : error == kLockHeldElsewhere
                         ? "held locked by another process"
                         : Chosen(strerror_r(error, text, sizeof text), text);
  CommandLine::CopyCut(said, s, cap);
  if (cap > 0) s[cap - 1] = '\0';
}

std::uint32_t MonotonicMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  std::uint64_t ms = static_cast<std::uint64_t>(ts.tv_sec) * 1000u +
                     static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
  return static_cast<std::uint32_t>(ms);
}

// The clock is exact to the millisecond without asking.
bool BeginFinePeriod() { return true; }
bool EndFinePeriod() { return true; }

void UtcNow(UtcTime& t) {
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  std::tm tm;
  gmtime_r(&ts.tv_sec, &tm);
  t.year = static_cast<std::uint16_t>(tm.tm_year + 1900);
  t.month = static_cast<std::uint16_t>(tm.tm_mon + 1);
  t.day = static_cast<std::uint16_t>(tm.tm_mday);
  t.hour = static_cast<std::uint16_t>(tm.tm_hour);
  t.minute = static_cast<std::uint16_t>(tm.tm_min);
  t.second = static_cast<std::uint16_t>(tm.tm_sec);
  t.milliseconds = static_cast<std::uint16_t>(ts.tv_nsec / 1000000);
}

int OutOfMemoryError() { return ENOMEM; }

// The signals are blocked in the calling thread before the waiting thread
// starts, which inherits the mask; no other thread exists at that point.
bool WatchConsoleEvents(ConsoleEventHandler handler) {
  if (handler == nullptr || eventHandler != nullptr) return false;
  watched = NotIgnored();
  sigset_t old;
  if (pthread_sigmask(SIG_BLOCK, &watched, &old) != 0) return false;
  eventHandler = handler;
  if (StartEventThread()) return true;
  eventHandler = nullptr;
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  return false;
}

namespace {
// The mask that HoldConsoleEvents found, kept for each thread that holds
// the events, as each thread has a mask of its own.
thread_local sigset_t maskBeforeHold;
}  // namespace

void HoldConsoleEvents() {
  sigset_t set = EventSignals();
  pthread_sigmask(SIG_BLOCK, &set, &maskBeforeHold);
}

void ReleaseConsoleEvents() { pthread_sigmask(SIG_SETMASK, &maskBeforeHold, nullptr); }

std::uint32_t ArgCount() {
  return arguments.count > 1 ? static_cast<std::uint32_t>(arguments.count - 1) : 0;
}

std::size_t ArgWord(std::uint32_t i, char* s, std::size_t cap) {
  return CommandLine::Word(arguments.programPath, arguments.words,
                           static_cast<std::size_t>(arguments.count), i, s, cap);
}

// The affinity mask where the system has one (Linux), else the processors
// that are online.
std::uint32_t ProcessorCount() {
  long n = 0;
#ifdef CPU_COUNT
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) n = CPU_COUNT(&set);
#endif
  if (n <= 0) n = ::sysconf(_SC_NPROCESSORS_ONLN);
  return n > 0 ? static_cast<std::uint32_t>(n) : 1;
}

char PathSeparator() { return '/'; }

void CurrentDirectory(char* s, std::size_t cap) {
  if (cap == 0) return;
  char path[PATH_MAX + 1];
  if (::getcwd(path, sizeof path) == nullptr) {
    WalkUpToRoot(s, cap);
    return;
  }
  CommandLine::CopyCut(path, s, cap - 1);
  s[cap - 1] = '\0';
}

}  // namespace Platform
