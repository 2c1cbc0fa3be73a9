// The command-line scanner: walks through the argument words one at a time
// and tells an option from an argument and from the end of the words.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class ArgScanner {
 public:
  enum class Kind : std::uint8_t {
    None,      // no word read yet
    Argument,  // any word that is not an option
    Option,    // two or more characters led by '-' or '/'
    End,       // no word left
  };

  // Words longer than this are cut, and say so.
  static constexpr std::size_t kLongest = 256;

  // Before the first argument word.
  ArgScanner();

  // Moves to the next word.
  void Next();
  // Moves to the next word and returns it whole, however long, with no
  // prefix taken off and none of its characters read as an option's: the
  // value of an option that names a file. At the end it is empty.
  std::string NextWhole();

  // The word as word() gives it, however long: a word cut is read again
  // whole.
  std::string Whole() const;

  Kind kind() const { return kind_; }
  // The word, an option without its prefix; after NextWhole, as far as it
  // holds.
  std::string_view word() const { return {word_, size_}; }
  // An option's prefix, '-' or '/'.
  char prefix() const { return prefix_; }
  // Whether the word was longer than kLongest.
  bool cut() const { return cut_; }

 private:
  // Reads the next word as it is; false at the end.
  bool Take();

  std::uint32_t count_;  // argument words after the program's own name
  std::uint32_t at_ = 0;
  Kind kind_ = Kind::None;
  char word_[kLongest];
  std::size_t size_ = 0;
  char prefix_ = 0;
  bool cut_ = false;
};
