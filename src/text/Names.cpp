#include "text/Names.h"

namespace Names {
namespace {

// The most of a file's name that a line shows: with the longest reason
// the line stays within the console's and the log's lines.
constexpr std::size_t kShown = 240;
constexpr std::string_view kCut = "...";

}  // namespace

// A longer name keeps its start and its end, which tell the directory
// and the file, around "...": the line is cut in the name, never in the
// reason that follows it. A control character in it is shown as '?', so
// that a name cannot end the line and forge another.
std::string OfFile(const std::string& file) {
  if (file == "-") return "standard input";
  std::string shown = file;
  if (file.size() > kShown) {
    std::size_t head = (kShown - kCut.size()) / 2;
    std::size_t tail = kShown - kCut.size() - head;
    shown = file.substr(0, head).append(kCut).append(file, file.size() - tail);
  }
  for (char& c : shown) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return shown;
}

}  // namespace Names
