#include "platform/CommandLine.h"

namespace CommandLine {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::size_t Split(const char* line, char* text, std::size_t textCap, const char** word,
                  std::size_t wordCap) {
  std::size_t count = 0;
  std::size_t at = 0;
  const char* p = line;
  for (;;) {
    while (IsBlank(*p)) ++p;
    if (*p == '\0') return count;
    std::size_t start = at;
    bool quoted = false;
    for (; *p != '\0' && (quoted || !IsBlank(*p)); ++p) {
      char c = *p;
      if (c == '\\' && p[1] == '"') {
        c = *++p;
      } else if (c == '"') {
        quoted = !quoted;
        continue;
      }
      if (at < textCap) text[at++] = c;
    }
    if (at > start && at < textCap && count < wordCap) {
      text[at++] = '\0';
      word[count++] = text + start;
    } else {
      at = start;
    }
  }
}

}  // namespace CommandLine
