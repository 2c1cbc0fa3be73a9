// The command line's words as the platform layers hand them out, and
// splitting a command line that arrives as one string into its words:
// blanks (spaces and tabs) separate words; a double quote switches quoting
// on or off, and while it is on blanks belong to the word; a backslash right
// before a double quote stands for the quote itself; any other backslash is
// an ordinary character; a word left with no characters, such as "" alone,
// is dropped.
#pragma once

#include <cstddef>
#include <cstdint>

namespace CommandLine {

// Writes the words of line into text, each NUL-terminated, one after the
// other, and the start of each into word; returns how many there are. Room
// for the line's length plus one in text holds every word; beyond wordCap
// words, or where text is full, the rest is dropped.
std::size_t Split(const char* line, char* text, std::size_t textCap, const char** word,
                  std::size_t wordCap);

// Copies from into s, cut to cap characters, with a NUL after it where
// there is room: how the layers hand out words and other texts.
void CopyCut(const char* from, char* s, std::size_t cap);

// Word i of the count words in word, where word 0 gives way to program (the
// program file's full path), handed out as CopyCut does; any other number
// gives an empty text. Returns the word's whole length, so that a caller
// can tell that it was cut.
std::size_t Word(const char* program, const char* const* word, std::size_t count, std::uint32_t i,
                 char* s, std::size_t cap);

}  // namespace CommandLine
