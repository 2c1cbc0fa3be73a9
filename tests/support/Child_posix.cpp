// Children by fork, the built program by exec.
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/Platform.h"
#include "support/Child.h"

namespace Child {
namespace {

using Clock = std::chrono::steady_clock;

// Whole milliseconds left, cut down, so 0.9 ms counts as expired. A passed deadline gives 0 and
// not a negative number, which poll would take as no bound at all.
int Remaining(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Reads what is available on the open pipes; false once both are closed.
bool Pump(Running& r, int waitMs) {
  // poll skips an entry with a negative descriptor, so a stream that has already ended keeps its
  // place beside the one still open.
  pollfd fds[2] = {{r.out, POLLIN, 0}, {r.err, POLLIN, 0}};
  if (r.out < 0 && r.err < 0) return false;
  // A timeout and an interrupted poll both report the pipes as still open; it is the caller's
  // deadline that ends the loop.
  if (poll(fds, 2, waitMs) <= 0) return true;
  std::string* texts[2] = {&r.outText, &r.errText};
  int* ends[2] = {&r.out, &r.err};
  for (int k = 0; k < 2; ++k) {
    // Any event counts, not only POLLIN: a pipe whose writers are gone may report POLLHUP alone,
    // and only the read below then finds its end.
    if (*ends[k] < 0 || fds[k].revents == 0) continue;
    char buf[65536];
    ssize_t n = read(*ends[k], buf, sizeof buf);
    if (n > 0) {
      texts[k]->append(buf, static_cast<std::size_t>(n));
    } else {
      // End of file and a read error are treated alike. The -1 tells poll, Finish and the
      // destructor that this end is closed already.
      close(*ends[k]);
      *ends[k] = -1;
    }
  }
  return true;
}

// Whether the process ends by the deadline, told by a descriptor of it
// that polls readable at its end. Where the system has none (Linux before
// 5.3), the process is waited for without a bound, as its pipes closed.
bool EndsWithin(pid_t pid, Clock::time_point deadline) {
  int process = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  if (process < 0) return true;
  pollfd p{process, POLLIN, 0};
  int ready;
  do {
    // The time left is computed anew on each retry, so signals can't stretch the bound. Past the
    // deadline the timeout is 0 and poll only looks.
    ready = poll(&p, 1, Remaining(deadline));
  } while (ready < 0 && errno == EINTR);
  close(process);
  return ready > 0;
}

// An exit code is passed on as it is, a death by signal as shells give it: SIGKILL, signal 9,
// becomes 137.
int Status(int raw) {
  if (WIFEXITED(raw)) return WEXITSTATUS(raw);
  if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
  return -1;
}

}  // namespace

// The body runs in the child's copy of memory, so what it changes never reaches the caller; only
// its output and exit status do.
Running Fork(const std::function<void()>& body, const std::string& dir) {
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) std::abort();
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    close(out[0]);
    close(err[0]);
    close(out[1]);
    close(err[1]);
    // _exit leaves without flushing stdio buffers or running exit handlers copied from the parent.
    // Status 120 marks a directory that can't be entered.
    if (chdir(dir.c_str()) != 0) _exit(120);
    body();
    Platform::Exit(0);
  }
  // The parent must drop its writing ends, or the pipes would never read as ended after the child
  // is gone and Pump would not return false.
  close(out[1]);
  close(err[1]);
  return Running(pid, out[0], err[0]);
}

Running::Running(Running&& r) noexcept
    : pid(r.pid),
      out(r.out),
      err(r.err),
      outText(std::move(r.outText)),
      errText(std::move(r.errText)) {
  // The source gives up the process and both pipes, so its destructor neither kills the child nor
  // closes descriptors now owned here.
  r.pid = -1;
  r.out = r.err = -1;
}

Running::~Running() {
  // A child not yet finished is killed and reaped. The test for a positive pid matters, as kill
  // with -1 would signal every process it may reach.
  if (pid > 0) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  if (out >= 0) close(out);
  if (err >= 0) close(err);
}

void Exec(const std::vector<std::string>& args) {
  // The pointers lead into program and args, which must stay unchanged until execv; the closing
  // null marks the end of the list.
  std::vector<char*> argv;
  std::string program = DICER_PATH;
  argv.push_back(program.data());
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv(program.c_str(), argv.data());
  // Reached only when execv fails; 127 is the status shells use for a command not found.
  _exit(127);
}

std::string ProgramFile() { return DICER_PATH; }

Running Start(const std::vector<std::string>& args, const std::string& dir) {
  return Fork([&args] { Exec(args); }, dir);
}

Running StartWithOutputClosed(const std::vector<std::string>& args, const std::string& dir) {
  int gone[2];
  if (pipe(gone) != 0) std::abort();
  // With the reading end closed before the fork, no process can read this pipe, so the program's
  // writes to standard output fail.
  close(gone[0]);
  Running r = Fork(
      [&args, &gone] {
        // This replaces the pipe that Fork put on standard output, the child's last writing end of
        // it, so r.out reads as ended.
        dup2(gone[1], STDOUT_FILENO);
        close(gone[1]);
        Exec(args);
      },
      dir);
  close(gone[1]);
  return r;
}

Running StartReading(const std::vector<std::string>& args, const std::string& dir,
                     const std::string& path) {
  return Fork(
      [&args, &path] {
        int in = open(path.c_str(), O_RDONLY);
        if (in < 0 || dup2(in, STDIN_FILENO) < 0) _exit(123);
        close(in);
        Exec(args);
      },
      dir);
}

Running StartOnOneProcessor(const std::vector<std::string>& args, const std::string& dir) {
  return Fork(
      [&args] {
        cpu_set_t one;
        if (sched_getaffinity(0, sizeof one, &one) != 0) _exit(122);
        // Processor 0 may not be allowed: from an allowed set of 2 and 3 this picks 2. The program
        // keeps the setting through exec.
        int first = 0;
        while (!CPU_ISSET(first, &one)) ++first;
        CPU_ZERO(&one);
        CPU_SET(first, &one);
        if (sched_setaffinity(0, sizeof one, &one) != 0) _exit(122);
        Exec(args);
      },
      dir);
}

bool WaitForOutput(Running& r, const std::string& text, int timeoutMs) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  // The whole text is searched each time, so a match split over two reads is found, and text
  // already gathered counts even with a timeout of 0.
  while (r.outText.find(text) == std::string::npos) {
    if (Remaining(deadline) == 0 || !Pump(r, Remaining(deadline))) return false;
  }
  return true;
}

int OpenFifoWriter(const std::string& fifo, int timeoutMs) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // Without blocking, opening a FIFO for writing fails with ENXIO until a reader has it open, so
    // only that error is retried. The caller gets a descriptor that stays non-blocking, or a
    // negative one.
    int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0 || errno != ENXIO || Clock::now() > deadline) return fd;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

bool WaitForOutputSize(Running& r, std::size_t bytes, int timeoutMs) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (r.outText.size() < bytes) {
    if (Remaining(deadline) == 0 || !Pump(r, Remaining(deadline))) return false;
  }
  return true;
}

// The process is waited for within the bound too: one that has closed its
// pipes may still run. Past the bound it is killed.
Outcome Finish(Running& r, int timeoutMs) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  // Both pipes are drained while waiting, since a child that fills one would block in its write
  // and never end.
  while (Remaining(deadline) > 0 && Pump(r, Remaining(deadline))) {
  }
  if (!EndsWithin(r.pid, deadline)) kill(r.pid, SIGKILL);
  int raw = 0;
  waitpid(r.pid, &raw, 0);
  // Once reaped, the pid may be given to another process, so the destructor must not signal it.
  r.pid = -1;
  if (r.out >= 0) close(r.out);
  if (r.err >= 0) close(r.err);
  r.out = r.err = -1;
  return Outcome{Status(raw), r.outText, r.errText};
}

void SendConsoleEvent(const Running& r, Platform::ConsoleEvent event) {
  switch (event) {
    case Platform::ConsoleEvent::Interrupt:
      kill(r.pid, SIGINT);
      break;
    case Platform::ConsoleEvent::Break:
      kill(r.pid, SIGQUIT);
      break;
    case Platform::ConsoleEvent::Close:
      kill(r.pid, SIGHUP);
      break;
    default:
      kill(r.pid, SIGTERM);
  }
}

Outcome Run(const std::function<void()>& body, const std::string& dir, int timeoutMs) {
  Running r = Fork(body, dir);
  return Finish(r, timeoutMs);
}

void InTempDir::SetUp() {
  // mkdtemp writes the chosen name over the X's, hence an array and not a pointer to a literal.
  char pattern[] = "/tmp/dicer-test-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  dir = std::filesystem::canonical(pattern).string();
}

void InTempDir::TearDown() { std::filesystem::remove_all(dir); }

}  // namespace Child
