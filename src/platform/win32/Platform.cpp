// The platform layer on Windows.
// Long because it is the whole of the system's interface: files, streams,
// console events, threads, time and the lock between processes.
#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// The multimedia timer, after the types it uses.
#include <mmsystem.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "platform/CommandLine.h"
#include "platform/Platform.h"

namespace Platform {
namespace {

// The platform's own error numbers, in the range that the system leaves to
// applications.
constexpr int kNotRegularFile = 0x20000001;
constexpr int kLockHeldElsewhere = 0x20000002;
// The longest command line and path the system hands over.
constexpr std::size_t kLongest = 32768;

// Process-wide, as the process has one command line, split at its start and
// read from any thread: its text, its words and the program file's path.
struct Arguments {
  char line[3 * kLongest];  // the command line in UTF-8
  char text[3 * kLongest + 1];
  const char* words[kLongest / 2 + 1];
  std::size_t count = 0;
  char programPath[kLongest];
};
Arguments arguments;
// Process-wide, as the console is the process's: the one handler of its
// events, installed once.
ConsoleEventHandler eventHandler = nullptr;

// Texts are UTF-8 inside the program and UTF-16 to the system, so that
// any name the system can hold can be used. A name comes as a view; the
// system wants it NUL-terminated. Bytes that are no UTF-8 become
// U+FFFD, a name the system then does not find.
struct Name {
  wchar_t s[kLongest];
};

Name Terminated(std::string_view name) {
  Name n;
  int wide = name.empty()
                 ? 0
                 : ::MultiByteToWideChar(CP_UTF8, 0, name.data(), static_cast<int>(name.size()),
                                         n.s, static_cast<int>(kLongest - 1));
  n.s[wide] = L'\0';
  return n;
}

// A text of the system's in UTF-8, NUL-terminated, cut to as many of its
// characters as fit cap - 1 bytes (the system converts all or nothing).
void Narrow(const wchar_t* text, char* s, std::size_t cap) {
  int length = static_cast<int>(std::wcslen(text));
  int room = static_cast<int>(cap - 1);
  for (int n = std::min(length, room); n >= 0; --n) {
    int bytes = n == 0 ? 0 : ::WideCharToMultiByte(CP_UTF8, 0, text, n, s, room, nullptr, nullptr);
    if (bytes > 0 || n == 0) {
      s[bytes] = '\0';
      return;
    }
  }
}

HANDLE Handle(File f) { return reinterpret_cast<HANDLE>(f); }
File Of(HANDLE h) { return reinterpret_cast<File>(h); }

int Result(BOOL ok) { return ok ? 0 : static_cast<int>(::GetLastError()); }

int WriteAll(HANDLE h, const char* s, std::size_t n, std::size_t& taken) {
  for (taken = 0; taken < n;) {
    DWORD piece = static_cast<DWORD>(std::min<std::size_t>(n - taken, 1u << 30));
    DWORD done = 0;
    if (!::WriteFile(h, s + taken, piece, &done, nullptr)) {
      return static_cast<int>(::GetLastError());
    }
    taken += done;
  }
  return 0;
}

// A pipe whose reader has closed it fails with one of three errors, as the
// reader closed it before or during the write (Wine gives the third).
bool ReaderGone(int error) {
  return error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE || error == ERROR_PIPE_NOT_CONNECTED;
}

// The runs' lock is the last byte of the largest offset, far beyond any end
// a file reaches: Windows refuses reads of locked bytes, so a lock on the
// file's own bytes would shut out every reader of the log. The lock orders
// the runs' writes, and nothing else.
OVERLAPPED LockedByte() {
  OVERLAPPED at{};
  at.Offset = MAXDWORD;
  at.OffsetHigh = 0x7FFFFFFF;
  return at;
}

BOOL LockByte(HANDLE h, DWORD flags) {
  OVERLAPPED at = LockedByte();
  return ::LockFileEx(h, flags, 0, 1, 0, &at);
}

bool SameFile(HANDLE a, HANDLE b) {
  BY_HANDLE_FILE_INFORMATION x, y;
  return ::GetFileInformationByHandle(a, &x) && ::GetFileInformationByHandle(b, &y) &&
         x.dwVolumeSerialNumber == y.dwVolumeSerialNumber && x.nFileIndexHigh == y.nFileIndexHigh &&
         x.nFileIndexLow == y.nFileIndexLow;
}

// Runs on the thread that the system starts for each console event; an
// event of a kind the program does not know is the system's to handle.
BOOL WINAPI OnCtrlEvent(DWORD type) {
  ConsoleEvent event;
  switch (type) {
    case CTRL_C_EVENT:
      event = ConsoleEvent::Interrupt;
      break;
    case CTRL_BREAK_EVENT:
      event = ConsoleEvent::Break;
      break;
    case CTRL_CLOSE_EVENT:
      event = ConsoleEvent::Close;
      break;
    case CTRL_LOGOFF_EVENT:
      event = ConsoleEvent::Logoff;
      break;
    case CTRL_SHUTDOWN_EVENT:
      event = ConsoleEvent::Shutdown;
      break;
    default:
      return FALSE;
  }
  return eventHandler(event) ? TRUE : FALSE;
}

}  // namespace

// The command line arrives as one string; the words come from splitting it,
// and word 0 is the program file's full path.
void Start(int, char**) {
  Arguments& a = arguments;
  Narrow(::GetCommandLineW(), a.line, sizeof a.line);
  a.count = CommandLine::Split(a.line, a.text, sizeof a.text, a.words,
                               sizeof a.words / sizeof a.words[0]);
  static wchar_t program[kLongest];
  DWORD n = ::GetModuleFileNameW(nullptr, program, kLongest);
  if (n > 0 && n < kLongest) Narrow(program, a.programPath, sizeof a.programPath);
  if (n == 0 || n >= kLongest) {
    CommandLine::CopyCut(a.count > 0 ? a.words[0] : "", a.programPath, sizeof a.programPath - 1);
    a.programPath[sizeof a.programPath - 1] = '\0';
  }
}

void Exit(std::uint8_t status) { ::ExitProcess(status); }

File StdIn() { return Of(::GetStdHandle(STD_INPUT_HANDLE)); }
File StdOut() { return Of(::GetStdHandle(STD_OUTPUT_HANDLE)); }
File StdErr() { return Of(::GetStdHandle(STD_ERROR_HANDLE)); }
File NoFile() { return Of(INVALID_HANDLE_VALUE); }

// Bytes go out as they are: no translation of line ends. A reader that
// has gone is no failure here.
int ConsoleWrite(File stream, const char* s, std::size_t n, std::uint32_t) {
  std::size_t taken;
  int error = WriteAll(Handle(stream), s, n, taken);
  return ReaderGone(error) ? 0 : error;
}

int StreamWrite(File stream, const char* s, std::size_t n, std::size_t& taken) {
  int error = WriteAll(Handle(stream), s, n, taken);
  return ReaderGone(error) ? kReaderGone : error;
}

// A console is a character device that has a console mode; the null
// device is a character device without one.
StreamKind KindOf(File stream) {
  DWORD mode = 0;
  switch (::GetFileType(Handle(stream))) {
    case FILE_TYPE_CHAR:
      return ::GetConsoleMode(Handle(stream), &mode) ? StreamKind::Terminal : StreamKind::Other;
    case FILE_TYPE_PIPE:
      return StreamKind::Pipe;
    default:
      return StreamKind::Other;
  }
}

// Files on disk are told apart by their volume and index; a pipe or a
// console gives no such mark, and two of one kind count as one.
bool SameFile(File a, File b) {
  if (a == b) return true;
  DWORD type = ::GetFileType(Handle(a));
  if (type != ::GetFileType(Handle(b))) return false;
  BY_HANDLE_FILE_INFORMATION ia, ib;
  if (type != FILE_TYPE_DISK || !::GetFileInformationByHandle(Handle(a), &ia) ||
      !::GetFileInformationByHandle(Handle(b), &ib)) {
    return true;
  }
  return ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber &&
         ia.nFileIndexHigh == ib.nFileIndexHigh && ia.nFileIndexLow == ib.nFileIndexLow;
}

bool FileExists(std::string_view name) {
  return ::GetFileAttributesW(Terminated(name).s) != INVALID_FILE_ATTRIBUTES;
}

// Append-only access: every write goes to the end of the file, whoever
// else appends. Shared for reading, writing and deleting, so that other
// runs can open, append and rotate it while it is open here.
int FileOpenAppend(std::string_view name, File& f) {
  HANDLE h = ::CreateFileW(Terminated(name).s, GENERIC_READ | FILE_APPEND_DATA,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  f = Of(h);
  if (h == INVALID_HANDLE_VALUE) return static_cast<int>(::GetLastError());
  if (::GetFileType(h) == FILE_TYPE_DISK) return 0;
  ::CloseHandle(h);
  f = NoFile();
  return kNotRegularFile;
}

// Tried without waiting, with pauses growing to 5 milliseconds in between,
// so that the wait has a bound.
int FileLock(File f, std::uint32_t waitMs) {
  std::uint32_t start = MonotonicMs();
  DWORD pause = 1;
  for (;;) {
    if (LockByte(Handle(f), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY)) return 0;
    DWORD error = ::GetLastError();
    if (error != ERROR_LOCK_VIOLATION && error != ERROR_IO_PENDING) return static_cast<int>(error);
    if (MonotonicMs() - start >= waitMs) return kLockHeldElsewhere;
    ::Sleep(pause);
    pause = std::min<DWORD>(pause * 2, 5);
  }
}

int FileUnlock(File f) {
  OVERLAPPED at = LockedByte();
  return Result(::UnlockFileEx(Handle(f), 0, 1, 0, &at));
}

bool FileIsNamed(File f, std::string_view name) {
  HANDLE named =
      ::CreateFileW(Terminated(name).s, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (named == INVALID_HANDLE_VALUE) return false;
  bool same = SameFile(Handle(f), named);
  ::CloseHandle(named);
  return same;
}

// Shared for reading, writing and deleting, so that the program holds up
// no writer of the file.
int FileOpenRead(std::string_view name, File& f) {
  HANDLE h = ::CreateFileW(Terminated(name).s, GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  f = Of(h);
  return h == INVALID_HANDLE_VALUE ? static_cast<int>(::GetLastError()) : 0;
}

// A pipe whose writer has closed it ends as a file does.
int FileRead(File f, char* s, std::size_t n, std::size_t& got) {
  DWORD want = static_cast<DWORD>(std::min<std::size_t>(n, 1u << 30));
  DWORD done = 0;
  got = 0;
  if (::ReadFile(Handle(f), s, want, &done, nullptr)) {
    got = done;
    return 0;
  }
  DWORD error = ::GetLastError();
  return error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF ? 0 : static_cast<int>(error);
}

bool FileIsRegular(File f) { return ::GetFileType(Handle(f)) == FILE_TYPE_DISK; }

int FileReadAt(File f, std::uint64_t pos, char* s, std::size_t n, std::size_t& got) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(pos);
  at.OffsetHigh = static_cast<DWORD>(pos >> 32);
  DWORD done = 0;
  DWORD want = static_cast<DWORD>(std::min<std::size_t>(n, 1u << 30));
  got = 0;
  if (!::ReadFile(Handle(f), s, want, &done, &at)) {
    DWORD error = ::GetLastError();
    return error == ERROR_HANDLE_EOF ? 0 : static_cast<int>(error);
  }
  got = done;
  return 0;
}

int FileWrite(File f, const char* s, std::size_t n) {
  std::size_t taken;
  return WriteAll(Handle(f), s, n, taken);
}

int FileLength(File f, std::uint64_t& length) {
  LARGE_INTEGER size;
  if (!::GetFileSizeEx(Handle(f), &size)) return static_cast<int>(::GetLastError());
  length = static_cast<std::uint64_t>(size.QuadPart);
  return 0;
}

int FileLengthLeft(File f, std::uint64_t& left) {
  LARGE_INTEGER size, at, none{};
  if (!::GetFileSizeEx(Handle(f), &size) || !::SetFilePointerEx(Handle(f), none, &at, FILE_CURRENT))
    return static_cast<int>(::GetLastError());
  left = size.QuadPart > at.QuadPart ? static_cast<std::uint64_t>(size.QuadPart - at.QuadPart) : 0;
  return 0;
}

// The log's handle may only append, so the cut takes a handle of its own
// on the same file that may write anywhere.
int FileTruncate(File f, std::uint64_t length) {
  HANDLE h = ::ReOpenFile(Handle(f), GENERIC_WRITE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, 0);
  if (h == INVALID_HANDLE_VALUE) return static_cast<int>(::GetLastError());
  FILE_END_OF_FILE_INFO end{};
  end.EndOfFile.QuadPart = static_cast<LONGLONG>(length);
  int error = Result(::SetFileInformationByHandle(h, FileEndOfFileInfo, &end, sizeof end));
  ::CloseHandle(h);
  return error;
}

int FileClose(File f) { return Result(::CloseHandle(Handle(f))); }

int FileErase(std::string_view name) { return Result(::DeleteFileW(Terminated(name).s)); }

int FileRename(std::string_view from, std::string_view to) {
  return Result(::MoveFileExW(Terminated(from).s, Terminated(to).s, 0));
}

// The system's own text, without the line end it comes with.
void ErrorText(int error, char* s, std::size_t cap) {
  if (cap == 0) return;
  char text[512];
  const char* said = text;
  if (error == kNotRegularFile) {
    said = "not a regular file";
  } else if (error == kLockHeldElsewhere) {
    said = "held locked by another process";
  } else {
    DWORD n = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                               static_cast<DWORD>(error), 0, text, sizeof text, nullptr);
    while (n > 0 && (text[n - 1] == '\r' || text[n - 1] == '\n' || text[n - 1] == ' ')) --n;
    if (n == 0) said = "unknown error";
    text[n] = '\0';
  }
  CommandLine::CopyCut(said, s, cap);
  s[cap - 1] = '\0';
}

int OutOfMemoryError() { return ERROR_NOT_ENOUGH_MEMORY; }

std::uint32_t MonotonicMs() { return ::timeGetTime(); }
bool BeginFinePeriod() { return ::timeBeginPeriod(1) == TIMERR_NOERROR; }
bool EndFinePeriod() { return ::timeEndPeriod(1) == TIMERR_NOERROR; }

void UtcNow(UtcTime& t) {
  SYSTEMTIME st;
  ::GetSystemTime(&st);
  t = UtcTime{st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, st.wMilliseconds};
}

bool WatchConsoleEvents(ConsoleEventHandler handler) {
  if (handler == nullptr || eventHandler != nullptr) return false;
  eventHandler = handler;
  if (::SetConsoleCtrlHandler(OnCtrlEvent, TRUE)) return true;
  eventHandler = nullptr;
  return false;
}

void HoldConsoleEvents() {}
void ReleaseConsoleEvents() {}

std::uint32_t ArgCount() {
  return arguments.count > 1 ? static_cast<std::uint32_t>(arguments.count - 1) : 0;
}

std::size_t ArgWord(std::uint32_t i, char* s, std::size_t cap) {
  return CommandLine::Word(arguments.programPath, arguments.words, arguments.count, i, s, cap);
}

std::uint32_t ProcessorCount() {
  DWORD_PTR process = 0, system = 0;
  if (!::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system)) return 1;
  int n = std::popcount(static_cast<std::uint64_t>(process));
  return n > 0 ? static_cast<std::uint32_t>(n) : 1;
}

char PathSeparator() { return '\\'; }

// The drive and the directory, as in C:\Users\me.
void CurrentDirectory(char* s, std::size_t cap) {
  if (cap == 0) return;
  wchar_t path[kLongest];
  DWORD n = ::GetCurrentDirectoryW(kLongest, path);
  if (n == 0 || n >= kLongest) path[0] = L'\0';
  Narrow(path, s, cap);
}

}  // namespace Platform
