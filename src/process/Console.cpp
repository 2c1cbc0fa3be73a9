#include "process/Console.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "platform/Platform.h"
#include "process/Clock.h"
#include "text/Line.h"

namespace Console {
namespace {

// Once the exit sequence has the console, a stream that takes no byte for
// this long has the sequence's line dropped: the end never waits on a
// reader that does not read.
constexpr std::uint32_t kEndingWaitMs = 200;

// No stream: no write in flight.
constexpr int kNoStream = -1;

// Process-wide, as the console is the process's: the lock that makes a
// write's look at the reservation and the write one step, whether the
// exit sequence has taken the console, the stream of the write in flight
// under the lock, the streams that the sequence must leave alone, and the
// first failure to write standard output.
struct Shared {
  std::mutex lock;
  std::atomic<bool> reserved{false};
  std::atomic<int> inFlight{kNoStream};
  std::atomic<bool> stuck[2] = {false, false};
  std::atomic<int> lostOutput{0};
  std::atomic<bool> dataOnly{false};
};
Shared console;
// Whether the calling thread runs the exit sequence, whose writes alone
// still reach a console it has taken.
thread_local bool owner = false;

// Tried with short pauses in between, as the timed lock of the standard
// library is one that the thread checkers cannot follow; the bound is kept
// on the platform's millisecond clock, as the log's lock wait is.
bool LockWithin(std::mutex& m, std::uint32_t ms) {
  std::uint32_t start = Platform::MonotonicMs();
  while (!m.try_lock()) {
    if (Clock::Elapsed(start, Platform::MonotonicMs()) >= ms) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

Platform::File FileOf(Stream stream) {
  return stream == Stream::Out ? Platform::StdOut() : Platform::StdErr();
}

int IndexOf(Stream stream) { return stream == Stream::Out ? 0 : 1; }

// A write under the lock, other than the sequence's. The stream in flight
// is marked before the reservation is looked at, and the sequence reserves
// before it looks at the mark: so either this write is dropped or the
// sequence knows that it is under way.
template <typename Write>
int Locked(Stream stream, Write write) {
  std::lock_guard<std::mutex> lock(console.lock);
  console.inFlight.store(IndexOf(stream));
  int result = console.reserved.load() ? 0 : write();
  console.inFlight.store(kNoStream);
  return result;
}

// Texts meant for standard output go to standard error while it carries
// data.
Stream TextStream(Stream stream) { return console.dataOnly.load() ? Stream::Err : stream; }

int Put(Stream stream, std::string_view bytes) {
  if (owner) {
    if (console.stuck[IndexOf(stream)].load()) return 0;
    return Platform::ConsoleWrite(FileOf(stream), bytes.data(), bytes.size(), kEndingWaitMs);
  }
  return Locked(stream,
                [&] { return Platform::ConsoleWrite(FileOf(stream), bytes.data(), bytes.size()); });
}

// The streams that a write in flight, which the sequence could not wait
// for, goes to: its own, and the other where both are one file (2>&1).
void MarkStuck(int inFlight) {
  if (inFlight == kNoStream) return;
  console.stuck[inFlight].store(true);
  if (Platform::SameFile(Platform::StdOut(), Platform::StdErr())) {
    console.stuck[1 - inFlight].store(true);
  }
}

// A write whose failure on standard output is kept for the end.
void Send(Stream stream, std::string_view bytes) {
  if (bytes.empty()) return;
  int error = Put(stream, bytes);
  if (error != 0 && stream == Stream::Out) {
    int none = 0;
    console.lostOutput.compare_exchange_strong(none, error);
  }
}

}  // namespace

void Write(Stream stream, std::string_view bytes) { Send(TextStream(stream), bytes); }

void WriteResults(std::string_view bytes) { Send(Stream::Out, bytes); }

// A text too long for one line goes out in two writes, never cut.
void WriteLine(Stream stream, std::string_view text) {
  Line<512> line;
  if (text.size() + 2 > line.Capacity()) {
    Write(stream, text);
    Write(stream, line.End().View());
    return;
  }
  Write(stream, line.Add(text).End().View());
}

void KeepOutputForData() { console.dataOnly.store(true); }

void WriteEnding(Stream stream, std::string_view bytes) {
  owner = true;
  Write(stream, bytes);
}

int WriteData(std::string_view bytes, std::size_t& taken) {
  taken = 0;
  return Locked(Stream::Out, [&] {
    return Platform::StreamWrite(Platform::StdOut(), bytes.data(), bytes.size(), taken);
  });
}

// A line that another thread is writing goes out before the sequence's
// own; lines that no thread has begun are dropped from now on, so that the
// sequence waits for the one in flight alone, and no longer than it waits
// for its own lines when the reader does not read. The bytes of one stuck
// so may still go out once the reader reads again, so nothing of the
// sequence follows them on that stream: no line after the stop line, even
// at the price of the stop line.
void Reserve() {
  owner = true;
  console.reserved.store(true);
  if (LockWithin(console.lock, kEndingWaitMs)) {
    console.lock.unlock();
    return;
  }
  MarkStuck(console.inFlight.load());
}

bool TakenElsewhere() { return console.reserved.load() && !owner; }

int LostOutput() { return console.lostOutput.load(); }

}  // namespace Console
