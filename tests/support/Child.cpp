// What running a child takes on every system.
#include "support/Child.h"

#include <filesystem>
#include <fstream>
#include <sstream>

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

void InTempDirAsCurrent::SetUp() {
  InTempDir::SetUp();
  std::filesystem::current_path(dir);
}

void InTempDirAsCurrent::TearDown() {
  std::filesystem::current_path(std::filesystem::temp_directory_path());
  InTempDir::TearDown();
}

}  // namespace Child
