#include "process/IO.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "logging/SO.h"
#include "platform/Platform.h"

namespace IO {
namespace {

constexpr std::size_t kLine = 512;

// The line a thread is writing to a stream. It goes out in one write at its
// line end, so that lines of two threads never interleave; a line longer
// than the buffer goes out in pieces, never cut.
struct Line {
  char s[kLine];
  std::size_t n;
};

// Once the exit sequence has the console, a stream that takes no byte for
// this long has the sequence's line dropped: the end never waits on a
// reader that does not read.
constexpr std::uint32_t kEndingWaitMs = 200;

bool initialised = false;
Platform::File out;
Platform::File err;
thread_local Line outLine;
thread_local Line errLine;
// Process-wide, as the console is the process's: whether the exit sequence
// has taken it, the lock that makes a line's look at that and its write
// one step, and the first failure to write standard output.
std::mutex console;
std::atomic<bool> reserved{false};
thread_local bool owner = false;
std::atomic<int> lostOutput{0};

// Tried with short pauses in between, as the timed lock of the standard
// library is one that the thread checkers cannot follow; the bound is kept
// on the platform's millisecond clock, as the lock wait of the log's is.
bool LockWithin(std::mutex& m, std::uint32_t ms) {
  std::uint32_t start = Platform::TimeGetTime();
  while (!m.try_lock()) {
    if (Platform::TimeGetTime() - start >= ms) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

int Write(Platform::File stream, const Line& line) {
  if (owner) return Platform::ConsoleWrite(stream, line.s, line.n, kEndingWaitMs);
  std::lock_guard<std::mutex> lock(console);
  if (reserved.load()) return 0;
  return Platform::ConsoleWrite(stream, line.s, line.n);
}

void Flush(Platform::File stream, Line& line) {
  int error = Write(stream, line);
  if (error != 0 && stream == out) {
    int none = 0;
    lostOutput.compare_exchange_strong(none, error);
  }
  line.n = 0;
}

void Put(Platform::File stream, Line& line, char c) {
  line.s[line.n++] = c;
  if (c == '\n' || line.n == kLine) Flush(stream, line);
}

void PutText(Platform::File stream, Line& line, const char* s, std::size_t n) {
  for (std::size_t k = 0; k < n; ++k) Put(stream, line, s[k]);
}

void PutOut(const char* s, std::size_t n) { PutText(out, outLine, s, n); }

void Repeat(char c, std::uint64_t n) {
  for (; n > 0; --n) Put(out, outLine, c);
}

// digits followed by zeros, right-aligned in w columns.
void WrAligned(const char* digits, std::size_t len, std::uint64_t zeros, std::uint32_t w) {
  std::uint64_t total = len + zeros;
  if (w > total) Repeat(' ', w - total);
  PutOut(digits, len);
  Repeat('0', zeros);
}

template <typename Format>
void WrNumber(Format format, std::uint32_t w) {
  char a[16];
  SO::TBuffer b;
  SO::Init(b, a);
  format(b);
  WrAligned(a, b.l, 0, w);
}

}  // namespace

void Init() {
  if (initialised) return;
  initialised = true;
  SO::Init();
  out = Platform::StdOut();
  err = Platform::StdErr();
}

// A line that another thread is writing goes out before the sequence's
// own; one stuck on a reader that does not read is waited for no longer
// than the sequence waits for its own lines.
void Reserve() {
  owner = true;
  bool locked = LockWithin(console, kEndingWaitMs);
  reserved.store(true);
  if (locked) console.unlock();
}

bool TakenElsewhere() { return reserved.load() && !owner; }

int LostOutput() { return lostOutput.load(); }

void WrStr(Types::Text s) { PutOut(s.s, Types::Length(s)); }

void WrChar(char c) { PutOut(&c, 1); }

void WrLn() { PutOut("\r\n", 2); }

void WrCard(std::uint32_t x, std::uint32_t w) { WrLngCard(x, w); }

void WrLngCard(std::uint32_t x, std::uint32_t w) {
  WrNumber([x](SO::TBuffer& b) { SO::WrLngCard(b, x, 1); }, w);
}

void WrLngHex(std::uint32_t x, std::uint32_t w) {
  WrNumber([x](SO::TBuffer& b) { SO::WrLngHex(b, x, 1); }, w);
}

void WrFixLngReal(double x, std::uint32_t p, std::uint32_t w) {
  char digits[SO::kFixedDigits];
  std::size_t n = SO::FixedDigits(x, p, digits);
  WrAligned(digits, n, p > SO::kExactDecimals ? p - SO::kExactDecimals : 0, w);
}

void ErrStr(Types::Text s) { PutText(err, errLine, s.s, Types::Length(s)); }

void ErrLn() { PutText(err, errLine, "\r\n", 2); }

}  // namespace IO
