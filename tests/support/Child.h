// Running code or the built program in a child process, in a directory of
// its own, with standard output and standard error captured and a bound on
// how long it may take.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Platform.h"

#ifndef _WIN32
#include <sys/types.h>
#endif

namespace Child {

struct Outcome {
  int status;  // exit status, or 128 + the signal that ended the process
  std::string out;
  std::string err;
};

constexpr int kTimeoutMs = 120000;

// Runs the built dicer with the given arguments.
Outcome Program(const std::vector<std::string>& args, const std::string& dir,
                int timeoutMs = kTimeoutMs);

// Runs body in a child process of its own, in dir: a forked child on POSIX,
// this test program started again for the calling test on Windows. A body
// that returns ends the child through the platform's process end with
// status 0.
Outcome Run(const std::function<void()>& body, const std::string& dir, int timeoutMs = kTimeoutMs);

#ifdef _WIN32
// The process and the threads that read its output as it comes.
struct Capture;

struct Running {
  std::shared_ptr<Capture> capture;
  std::string outText;
  std::string errText;
};
#else
// Replaces the calling child process with the built dicer.
[[noreturn]] void Exec(const std::vector<std::string>& args);
// The built dicer's path, for a shell's command line.
std::string ProgramFile();

// A run owns its process until Finish reaps it: one that a test leaves
// unfinished (a failed assertion) is killed and reaped when it goes, so
// that no process outlives its test.
struct Running {
  Running(pid_t p, int o, int e) : pid(p), out(o), err(e) {}
  Running(Running&& r) noexcept;
  Running& operator=(Running&&) = delete;
  ~Running();
  pid_t pid;  // -1 once reaped
  int out;
  int err;
  std::string outText;
  std::string errText;
};

// Starts body in a forked child, in dir, which goes on while the test does.
Running Fork(const std::function<void()>& body, const std::string& dir);
// The writing end of a FIFO once a run has opened it to read; -1 when no
// run has within the bound (it failed before), so that no test waits for
// ever on a FIFO nobody opens.
int OpenFifoWriter(const std::string& fifo, int timeoutMs = 10000);
// Reads standard output until it holds at least bytes; false past the
// bound.
bool WaitForOutputSize(Running& r, std::size_t bytes, int timeoutMs = kTimeoutMs);
#endif

Running Start(const std::vector<std::string>& args, const std::string& dir);
// The same, with standard output a pipe whose reader has gone before the
// program starts.
Running StartWithOutputClosed(const std::vector<std::string>& args, const std::string& dir);
// The same, with standard input read from the file at path.
Running StartReading(const std::vector<std::string>& args, const std::string& dir,
                     const std::string& path);
// The same, held to one processor: with the largest probe count its check
// then lasts a second or more on any machine, long after the self-test's
// first line, so that a stop sent at that line meets a running check.
Running StartOnOneProcessor(const std::vector<std::string>& args, const std::string& dir);
// Reads standard output until it holds text; false past the bound.
bool WaitForOutput(Running& r, const std::string& text, int timeoutMs = kTimeoutMs);
Outcome Finish(Running& r, int timeoutMs = kTimeoutMs);
// Reads the file until it holds text, as a run writes it; false past the
// bound.
bool WaitForFile(const std::string& path, const std::string& text, int timeoutMs = kTimeoutMs);
// Delivers a console event to the running program the way the
// system does: as its signal on POSIX, as a thread of the system's own
// event dispatch on Windows.
void SendConsoleEvent(const Running& r, Platform::ConsoleEvent event);

std::string ReadFile(const std::string& path);

// Holds the calling thread until the process ends: a call that never
// returns, such as a write to a reader that never reads.
[[noreturn]] void HoldForever();

// A fresh temporary directory for each test, removed afterwards.
class InTempDir : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::string Path(const std::string& name) const { return dir + "/" + name; }
  std::string dir;
};

// The same, and the current directory while the test runs.
class InTempDirAsCurrent : public InTempDir {
 protected:
  void SetUp() override;
  void TearDown() override;
};

}  // namespace Child
