/*
 * Steps through the platform's argument words by index, keeping at most kLongest characters of
 * each in a fixed buffer and reading a longer one again in full on request.
 */
#include "config/ArgScanner.h"

#include <algorithm>

#include "platform/Platform.h"

ArgScanner::ArgScanner() : count_(Platform::ArgCount()) {}

bool ArgScanner::Take() {
  if (at_ >= count_) {
    at_ = count_ + 1;
    size_ = 0;
    cut_ = false;
    kind_ = Kind::End;
    return false;
  }
  std::size_t whole = Platform::ArgWord(++at_, word_, kLongest);
  cut_ = whole > kLongest;
  size_ = std::min(whole, kLongest);
  kind_ = Kind::Argument;
  return true;
}

void ArgScanner::Next() {
  if (!Take()) return;
  // A lone '-' or '/' stays an argument.
  if (size_ > 1 && (word_[0] == '-' || word_[0] == '/')) {
    prefix_ = word_[0];
    // Shifts left within the same buffer, so a word cut to 256 characters leaves 255.
    std::copy(word_ + 1, word_ + size_, word_);
    --size_;
    kind_ = Kind::Option;
  }
}

std::string ArgScanner::Whole() const {
  if (!cut_) return std::string(word());
  char first = 0;
  std::string whole(Platform::ArgWord(at_, &first, 0), '\0');
  Platform::ArgWord(at_, whole.data(), whole.size());
  // The fresh read brings back the prefix that Next took off in word_ only.
  if (kind_ == Kind::Option) whole.erase(0, 1);
  return whole;
}

std::string ArgScanner::NextWhole() {
  if (!Take()) return {};
  std::string whole(cut_ ? Platform::ArgWord(at_, word_, 0) : size_, '\0');
  Platform::ArgWord(at_, whole.data(), whole.size());
  return whole;
}
