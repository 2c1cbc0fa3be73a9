// What running a child takes on every system.
#include "support/Child.h"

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

}  // namespace Child
