// The built program as a new process, its output read by a thread per
// stream as it comes. A child of Run is this test program again, started
// for the one test that called Run: it runs that test up to the call it
// stands for (earlier calls return at once with no outcome), then the body
// there, in the directory of the test that started it.
#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <random>
#include <thread>

#include "platform/Platform.h"
#include "support/Child.h"

namespace Child {

struct Capture {
  HANDLE process = nullptr;
  std::mutex m;
  std::string text[2];
  std::thread readers[2];
};

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kChildRun[] = "DICER_CHILD_RUN";
constexpr char kChildDir[] = "DICER_CHILD_DIR";

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

bool InChild() { return !Environment(kChildRun).empty(); }

std::string CurrentTest() {
  const ::testing::TestInfo* t = ::testing::UnitTest::GetInstance()->current_test_info();
  return std::string(t->test_suite_name()) + "." + t->name();
}

// Which call of Run this is in the current test, from 1.
int RunNumber() {
  static std::string test;
  static int calls = 0;
  std::string current = CurrentTest();
  if (current != test) {
    test = current;
    calls = 0;
  }
  return ++calls;
}

std::string ThisProgram() {
  char path[MAX_PATH + 1];
  DWORD n = ::GetModuleFileNameA(nullptr, path, sizeof path);
  return std::string(path, n < sizeof path ? n : 0);
}

// The program's path as Windows names it: a Linux path lies under Z:.
std::string ProgramPath() {
  std::string path = DICER_PATH;
  if (!path.empty() && path[0] == '/') path = "Z:" + path;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

// Each word in double quotes, a quote in it led by a backslash: the
// program's own splitting gives the words back.
std::string CommandLineOf(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& w : words) {
    if (!line.empty()) line += ' ';
    line += '"';
    for (char c : w) {
      if (c == '"') line += '\\';
      line += c;
    }
    line += '"';
  }
  return line;
}

void Read(Capture* c, HANDLE pipe, int k) {
  char buf[65536];
  DWORD n = 0;
  while (::ReadFile(pipe, buf, sizeof buf, &n, nullptr) && n > 0) {
    std::lock_guard<std::mutex> lock(c->m);
    c->text[k].append(buf, n);
  }
  ::CloseHandle(pipe);
}

void Copy(Running& r) {
  std::lock_guard<std::mutex> lock(r.capture->m);
  r.outText = r.capture->text[0];
  r.errText = r.capture->text[1];
}

// The lowest processor the process may run on, alone.
DWORD_PTR OneProcessor() {
  DWORD_PTR process = 0, system = 0;
  if (!::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system) || process == 0) {
    std::abort();
  }
  return process & (~process + 1);
}

// A UTF-8 text as the system's UTF-16, as the program takes its command
// line: every name a test gives reaches it whole.
std::wstring Wide(const std::string& s) {
  std::wstring w(s.size() + 1, L'\0');
  int n = ::MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(),
                                static_cast<int>(w.size()));
  w.resize(static_cast<std::size_t>(n));
  return w;
}

// Starts the command line; an affinity other than 0 holds the process to
// those processors from its first instruction on.
Running Launch(const std::vector<std::string>& words, const std::string& dir,
               DWORD_PTR affinity = 0, HANDLE input = INVALID_HANDLE_VALUE,
               bool outputClosed = false) {
  auto c = std::make_shared<Capture>();
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE read[2], write[2];
  for (int k = 0; k < 2; ++k) {
    if (!::CreatePipe(&read[k], &write[k], &inherit, 0)) std::abort();
    ::SetHandleInformation(read[k], HANDLE_FLAG_INHERIT, 0);
  }
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = input;
  si.hStdOutput = write[0];
  si.hStdError = write[1];
  std::wstring line = Wide(CommandLineOf(words));
  std::wstring in = Wide(dir);
  PROCESS_INFORMATION pi{};
  DWORD flags = affinity != 0 ? CREATE_SUSPENDED : 0;
  if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, flags, nullptr, in.c_str(),
                        &si, &pi)) {
    std::abort();
  }
  if (affinity != 0) {
    if (!::SetProcessAffinityMask(pi.hProcess, affinity)) std::abort();
    ::ResumeThread(pi.hThread);
  }
  ::CloseHandle(pi.hThread);
  ::CloseHandle(write[0]);
  ::CloseHandle(write[1]);
  c->process = pi.hProcess;
  if (outputClosed) {
    ::CloseHandle(read[0]);
  } else {
    c->readers[0] = std::thread(Read, c.get(), read[0], 0);
  }
  c->readers[1] = std::thread(Read, c.get(), read[1], 1);
  return Running{c, {}, {}};
}

// The built dicer and its arguments.
std::vector<std::string> ProgramWords(const std::vector<std::string>& args) {
  std::vector<std::string> words{ProgramPath()};
  words.insert(words.end(), args.begin(), args.end());
  return words;
}

}  // namespace

Running Start(const std::vector<std::string>& args, const std::string& dir) {
  return Launch(ProgramWords(args), dir);
}

Running StartOnOneProcessor(const std::vector<std::string>& args, const std::string& dir) {
  return Launch(ProgramWords(args), dir, OneProcessor());
}

Running StartWithOutputClosed(const std::vector<std::string>& args, const std::string& dir) {
  return Launch(ProgramWords(args), dir, 0, INVALID_HANDLE_VALUE, true);
}

Running StartReading(const std::vector<std::string>& args, const std::string& dir,
                     const std::string& path) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE input = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               &inherit, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (input == INVALID_HANDLE_VALUE) std::abort();
  Running r = Launch(ProgramWords(args), dir, 0, input);
  ::CloseHandle(input);
  return r;
}

Outcome Run(const std::function<void()>& body, const std::string& dir, int timeoutMs) {
  int number = RunNumber();
  if (InChild()) {
    if (number != std::atoi(Environment(kChildRun).c_str())) return Outcome{-1, "", ""};
    std::error_code failed;
    std::filesystem::current_path(dir, failed);
    if (failed) std::_Exit(120);
    body();
    Platform::Exit(0);
  }
  ::SetEnvironmentVariableA(kChildRun, std::to_string(number).c_str());
  ::SetEnvironmentVariableA(kChildDir, dir.c_str());
  Running r = Launch({ThisProgram(), "--gtest_filter=" + CurrentTest()}, dir);
  ::SetEnvironmentVariableA(kChildRun, nullptr);
  ::SetEnvironmentVariableA(kChildDir, nullptr);
  return Finish(r, timeoutMs);
}

bool WaitForOutput(Running& r, const std::string& text, int timeoutMs) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    Copy(r);
    if (r.outText.find(text) != std::string::npos) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

Outcome Finish(Running& r, int timeoutMs) {
  Capture& c = *r.capture;
  if (::WaitForSingleObject(c.process, static_cast<DWORD>(timeoutMs)) != WAIT_OBJECT_0) {
    ::TerminateProcess(c.process, 128 + 9);
    ::WaitForSingleObject(c.process, INFINITE);
  }
  for (std::thread& t : c.readers) {
    if (t.joinable()) t.join();
  }
  DWORD code = 0;
  ::GetExitCodeProcess(c.process, &code);
  ::CloseHandle(c.process);
  Copy(r);
  return Outcome{static_cast<int>(code), r.outText, r.errText};
}

// The system's console control dispatch, which calls the installed
// handlers in turn; it lies in kernel32 at the same address in every
// process.
void SendConsoleEvent(const Running& r, Platform::ConsoleEvent event) {
  static constexpr DWORD kTypes[] = {CTRL_C_EVENT, CTRL_BREAK_EVENT, CTRL_CLOSE_EVENT,
                                     CTRL_LOGOFF_EVENT, CTRL_SHUTDOWN_EVENT};
  DWORD type = kTypes[static_cast<int>(event)];
  auto dispatch = reinterpret_cast<LPTHREAD_START_ROUTINE>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleA("kernel32.dll"), "CtrlRoutine")));
  ASSERT_NE(dispatch, nullptr);
  HANDLE thread =
      ::CreateRemoteThread(r.capture->process, nullptr, 0, dispatch,
                           reinterpret_cast<void*>(static_cast<ULONG_PTR>(type)), 0, nullptr);
  if (thread == nullptr) {
    // A process that is ending takes no new thread. As a signal to a process
    // that has ended, an event that comes too late has nothing to stop.
    DWORD error = ::GetLastError();
    ASSERT_EQ(::WaitForSingleObject(r.capture->process, 10000), WAIT_OBJECT_0) << error;
    return;
  }
  ::CloseHandle(thread);
}

void InTempDir::SetUp() {
  if (InChild()) {
    dir = Environment(kChildDir);
    return;
  }
  std::random_device random;
  std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("dicer-test-" + std::to_string(random()));
  ASSERT_TRUE(std::filesystem::create_directory(path));
  dir = std::filesystem::absolute(path).make_preferred().string();
}

// The directory is the starting test's, which removes it.
void InTempDir::TearDown() {
  if (!InChild()) std::filesystem::remove_all(dir);
}

}  // namespace Child

// A child's test reports nothing of its own: its standard output and error
// are the body's. A child that never reaches its run ends with 121.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (!Child::InChild()) return RUN_ALL_TESTS();
  ::testing::TestEventListeners& listeners = ::testing::UnitTest::GetInstance()->listeners();
  delete listeners.Release(listeners.default_result_printer());
  [[maybe_unused]] int failed = RUN_ALL_TESTS();
  return 121;
}
