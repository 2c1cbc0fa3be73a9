/*
 * Splits a line in one pass into arrays the caller owns, and hands words out by number through a
 * bounded copy; the word pointers lead into text, so text must outlive them.
 */
#include "platform/CommandLine.h"

#include <cstring>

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
      // Looking ahead stays inside the line, as p[1] is at worst its NUL.
      if (c == '\\' && p[1] == '"') {
        c = *++p;
      } else if (c == '"') {
        quoted = !quoted;
        continue;
      }
      if (at < textCap) text[at++] = c;
    }
    // The NUL needs room too: abc with textCap 3 is dropped whole, and its space is given back.
    if (at > start && at < textCap && count < wordCap) {
      text[at++] = '\0';
      word[count++] = text + start;
    } else {
      at = start;
    }
  }
}

void CopyCut(const char* from, char* s, std::size_t cap) {
  std::size_t n = 0;
  while (n < cap && from[n] != '\0') {
    s[n] = from[n];
    ++n;
  }
  if (n < cap) s[n] = '\0';
}

std::size_t Word(const char* program, const char* const* word, std::size_t count, std::uint32_t i,
                 char* s, std::size_t cap) {
  const char* chosen = "";
  if (i == 0) {
    chosen = program;
  } else if (i < count) {
    chosen = word[i];
  }
  CopyCut(chosen, s, cap);
  // Measured on the source, as s may lack a NUL: abcdef with cap 4 returns 6.
  return std::strlen(chosen);
}

}  // namespace CommandLine
