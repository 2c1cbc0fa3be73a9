// Splitting a command line that arrives as one string into its words:
// blanks (spaces and tabs) separate words; a double quote switches quoting
// on or off, and while it is on blanks belong to the word; a backslash right
// before a double quote stands for the quote itself; any other backslash is
// an ordinary character; a word left with no characters, such as "" alone,
// is dropped.
#pragma once

#include <cstddef>

namespace CommandLine {

// Writes the words of line into text, each NUL-terminated, one after the
// other, and the start of each into word; returns how many there are. Room
// for the line's length plus one in text holds every word; beyond wordCap
// words, or where text is full, the rest is dropped.
std::size_t Split(const char* line, char* text, std::size_t textCap, const char** word,
                  std::size_t wordCap);

}  // namespace CommandLine
