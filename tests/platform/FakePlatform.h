// A test double of the platform layer. Console output is captured in
// memory (and written to the real streams when the process ends), the
// clock, the UTC time, the command line and the current directory are set
// by the test, the console control handler is called on request, and any
// call can be made to fail. Files are real files in the current directory.
#pragma once

#include <cerrno>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace Fake {

enum class Call {
  FileOpenAppend,
  FileLock,
  FileReadAt,
  FileWrite,
  FileLength,
  FileLengthLeft,
  FileTruncate,
  FileClose,
  FileErase,
  FileRename,
  BeginFinePeriod,
  EndFinePeriod,
  WatchConsoleEvents,
  ConsoleWrite,
  StreamWrite,
  FileOpenRead,
  FileRead,
};

// From now on every call of c fails (with the error number where it has one).
void Fail(Call c, int error = EIO);
// Only the nth call of c from now on fails (1 is the next one).
void FailNth(Call c, int nth, int error = EIO);
// The nth FileWrite (or StreamWrite) from now on writes only its first
// bytes, then fails.
void ShortWrite(int nth, std::size_t bytes, int error = ENOSPC, Call c = Call::FileWrite);
// Runs action at the start of the nth call of c from now on.
void AtCall(Call c, int nth, std::function<void()> action);

// How many calls of c there have been since the double was reset.
int Calls(Call c);

// Every file appears this much longer, by whole lines before its real
// bytes, so that the rotation limit is reached with small files; a file
// read then has a length that its reads never reach, as a file of /sys
// has.
void SetLengthBias(std::uint64_t bias);
// Each FileWrite and each ConsoleWrite call's bytes, in order.
std::vector<std::string> FileWrites();
std::vector<std::string> ConsoleWrites();
// How many FileWrite calls met a file that the process did not hold locked.
int WritesWithoutLock();

// Word 0 is the program path, then the arguments.
void SetArgs(const std::vector<std::string>& words);
void SetCurrentDirectory(const std::string& dir);
void SetClock(std::uint32_t ms);
std::uint32_t Clock();
// How often the program has read the clock, from any thread.
std::uint64_t ClockReads();
void SetTime(const Platform::UtcTime& t);
// The processors the process may run on; 1 unless set.
void SetProcessorCount(std::uint32_t n);

std::string& Out();
std::string& Err();

// Sets the double back to how it starts: no call fails or acts, no length
// bias, the clock at 0 and unread, the time, the command line, the
// directory and the processors as they begin, nothing captured. Open
// files and the console event handler stay.
void Reset();

// Resets the double when it goes, so that what a test set up in this
// process ends with the test.
class Scope {
 public:
  Scope() = default;
  ~Scope() { Reset(); }
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;
};

// Whether console events are held now (HoldConsoleEvents).
bool ConsoleEventsHeld();

// Calls the installed console event handler on the calling thread.
bool SendConsoleEvent(Platform::ConsoleEvent event);

}  // namespace Fake
