// What running a child takes on every system.
#include "support/Child.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>

namespace Child {

Outcome Program(const std::vector<std::string>& args, const std::string& dir, int timeoutMs) {
  Running r = Start(args, dir);
  return Finish(r, timeoutMs);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A promise that nobody keeps.
void HoldForever() {
  std::promise<void> never;
  std::future<void> kept = never.get_future();
  for (;;) kept.wait();
}

// Looked at every millisecond: the run's own writes decide when it holds.
bool WaitForFile(const std::string& path, const std::string& text, int timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (ReadFile(path).find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void InTempDirAsCurrent::SetUp() {
  InTempDir::SetUp();
  std::filesystem::current_path(dir);
}

void InTempDirAsCurrent::TearDown() {
  std::filesystem::current_path(std::filesystem::temp_directory_path());
  InTempDir::TearDown();
}

}  // namespace Child
