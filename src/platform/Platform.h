// The operating-system services the program uses, and nothing more.
// One implementation per platform; the tests link a double instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Platform {

// Process start and end.
void Start(int argc, char** argv);
[[noreturn]] void Exit(std::uint8_t status);

// Files and the standard streams, by a handle wide enough for any
// system's. A failing file operation returns the platform's error number
// (0 means success), which ErrorText describes.
using File = std::intptr_t;
File StdIn();
File StdOut();
File StdErr();
// The handle that stands for no file.
File NoFile();
// Writes all n bytes to a standard stream and returns 0 or the error
// number. A stream whose reader has gone (a closed pipe) takes the bytes
// as the null device would: that is no error. With a bound, a stream that
// takes no byte for waitMs has the rest dropped, which is no error either;
// the bound is kept on POSIX systems, and Windows waits as without one.
constexpr std::uint32_t kWaitForever = 0xFFFFFFFF;
int ConsoleWrite(File stream, const char* s, std::size_t n, std::uint32_t waitMs = kWaitForever);
// Writes all n bytes of data to a standard stream and returns 0,
// kReaderGone when the stream's reader has gone (a closed pipe), or the
// error number; taken tells how many bytes the stream took.
constexpr int kReaderGone = -1;
int StreamWrite(File stream, const char* s, std::size_t n, std::size_t& taken);
// What a stream is, as far as writing to it goes: a terminal, which a
// person reads; a pipe (a FIFO, a socket), whose writes wait on their
// reader; or anything else, such as a regular file or the null device.
enum class StreamKind : std::uint8_t { Terminal, Pipe, Other };
StreamKind KindOf(File stream);
// Whether two streams are one file, as standard output and standard error
// are after 2>&1. Where a system cannot tell, they count as one.
bool SameFile(File a, File b);
bool FileExists(std::string_view name);
// Opens a file for appending in one step: created empty when missing,
// never emptied. Anything but a regular file (or a link to one) is refused.
int FileOpenAppend(std::string_view name, File& f);
// An advisory lock on the whole file that every process opening it honours;
// FileLock waits at most waitMs for it to be free, and fails with an error
// of its own when another holder keeps it longer.
int FileLock(File f, std::uint32_t waitMs);
int FileUnlock(File f);
// Whether f is still the file that the name stands for.
bool FileIsNamed(File f, std::string_view name);
int FileReadAt(File f, std::uint64_t pos, char* s, std::size_t n, std::size_t& got);
// A file of data, read from its start to its end in binary: a file opened
// by name, or standard input. A read that finds the end takes no byte.
int FileOpenRead(std::string_view name, File& f);
int FileRead(File f, char* s, std::size_t n, std::size_t& got);
// Whether f is a regular file, whose length FileLength tells.
bool FileIsRegular(File f);
int FileWrite(File f, const char* s, std::size_t n);
int FileLength(File f, std::uint64_t& length);
// The bytes of a regular file from where reading stands to its end: its
// length for a file just opened, less for a standard input that another
// program has read from first.
int FileLengthLeft(File f, std::uint64_t& left);
// Cuts the file back to length bytes, for a write that the file took only
// in part.
int FileTruncate(File f, std::uint64_t length);
int FileClose(File f);
int FileErase(std::string_view name);
int FileRename(std::string_view from, std::string_view to);
void ErrorText(int error, char* s, std::size_t cap);
// The error number of an allocation that found no memory.
int OutOfMemoryError();

// A millisecond counter that never goes back, modulo 2^32, and the fine
// timer period of 1 ms that makes it (and every wait) exact to the
// millisecond where the system's default is coarser. Both return false
// when the system refuses.
std::uint32_t MonotonicMs();
bool BeginFinePeriod();
bool EndFinePeriod();

struct UtcTime {
  std::uint16_t year, month, day, hour, minute, second, milliseconds;
};
void UtcNow(UtcTime& t);

// Console events, delivered on a thread of their own. The handler returns
// false to pass an event on to the system's default handling.
enum class ConsoleEvent : std::uint8_t {
  Interrupt,  // Ctrl-C, SIGINT
  Break,      // Ctrl-Break, SIGQUIT
  Close,      // the console closes, SIGHUP
  Logoff,     // the user logs off (Windows services only)
  Shutdown,   // the system shuts down, SIGTERM
};
using ConsoleEventHandler = bool (*)(ConsoleEvent event);
// A signal that the process was started with ignored (nohup, a shell's
// background job) stays ignored for the whole run, as POSIX programs
// leave it; Windows itself keeps an inherited Ctrl-C ignored.
bool WatchConsoleEvents(ConsoleEventHandler handler);
// Events that come to the calling thread between these two are put off
// until the second, for a few steps that no stop may cut in two. On POSIX
// systems that is an event's default action before a handler is
// installed; Windows gives no way to put off its default action, which
// stays immediate.
void HoldConsoleEvents();
void ReleaseConsoleEvents();

// Command-line words: 0 is the program file's full path, 1 to ArgCount()
// are the arguments; any other number gives an empty text. A word is cut
// to cap characters and carries a NUL only when it is shorter; the result
// is the word's whole length, so a caller can tell that it was cut.
std::uint32_t ArgCount();
std::size_t ArgWord(std::uint32_t i, char* s, std::size_t cap);

// The number of processors the process may run on (its affinity), at least 1.
std::uint32_t ProcessorCount();

// What joins a directory and a name: '\\' on Windows, whose long names
// (\\?\C:\dir) take no other, '/' elsewhere.
char PathSeparator();

// The absolute path of the current directory, cut to cap - 1 characters,
// always NUL-terminated. Names are UTF-8 on every system.
void CurrentDirectory(char* s, std::size_t cap);

}  // namespace Platform
