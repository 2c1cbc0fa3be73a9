#include "streams/WordInput.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <limits>
#include <type_traits>

#include "numeric/Bits.h"
#include "text/Line.h"

WordInput::WordInput(std::string_view mode, const std::string& file, WordFormat format,
                     std::uint64_t largest)
    : bytes_(mode, file), format_(format), largest_(largest) {
  if (Words::IsText(format)) text_.emplace(largest);
}

WordInput::WordInput(const WordInput& whole, std::uint64_t from, std::optional<std::uint64_t> to,
                     Parallel::Earliest* earliest)
    : bytes_(whole.bytes_, from, to, Words::BytesOf(whole.format_), earliest),
      format_(whole.format_),
      largest_(whole.largest_) {
  assert(whole.Splittable() && "a regular file of words");
}

bool WordInput::Ready() {
  const std::size_t width = Words::BytesOf(format_);
  while (bytes_.Held() < width) {
    if (bytes_.ReadMore()) continue;
    if (bytes_.Refused()) return false;
    if (bytes_.Held() > 0) {
      Line<512> line = bytes_.Lead();
      line.Add(width == 2 ? " ends in half a word, after " : " ends in part of a word, after ");
      line.Number(bytes_.Read());
      bytes_.Refuse(line.Add(" bytes").View());
      return false;
    }
    bytes_.CheckWhole();
    return false;
  }
  return true;
}

template <typename Word>
std::span<const Word> WordInput::Read(std::size_t max, bool admit) {
  if (bytes_.Refused()) return {};
  if (text_) return text_->Next<Word>(bytes_, max);
  assert(Words::BytesOf(format_) == sizeof(Word) && "words of the format's width");
  if (max == 0 || !Ready()) return {};
  std::size_t n = std::min(max, bytes_.Held() / sizeof(Word));
  Word* words = reinterpret_cast<Word*>(bytes_.At());
  assert(reinterpret_cast<std::uintptr_t>(words) % sizeof(Word) == 0 && "aligned words");
  Words::InByteOrder(words, n, format_);
  if (admit) n = Admitted(words, n, bytes_.Taken() / sizeof(Word));
  bytes_.Take(sizeof(Word) * n);
  return {words, n};
}

namespace {

// Whether some of the n words is above the largest: of a width (all
// ones), a word above it has a bit set beyond them; of a modulus, the
// greatest word tells.
template <typename Word>
bool AnyAbove(const Word* words, std::size_t n, std::uint64_t largest) {
  const auto width =
      static_cast<std::uint32_t>(std::max<std::uint64_t>(1, std::bit_width(largest)));
  const auto beyond = static_cast<Word>(~Bits::MaskOf(width));
  if ((largest & (largest + 1)) == 0) {
    Word above = 0;
    for (std::size_t k = 0; k < n; ++k) above |= static_cast<Word>(words[k] & beyond);
    return above != 0;
  }
  // Signed compares, which every vector path has, where the words' top bit
  // is beyond the largest's width, in the same pass as the bits beyond
  // it (a word with its top bit set compares as below); unsigned ones
  // where it is not.
  const auto top = static_cast<Word>(Word{1} << (8 * sizeof(Word) - 1));
  if ((largest & top) == 0) {
    using Signed = std::make_signed_t<Word>;
    const auto most = static_cast<Signed>(largest);
    Word above = 0;
    for (std::size_t k = 0; k < n; ++k) {
      above |= static_cast<Word>((words[k] & beyond) | (static_cast<Signed>(words[k]) > most));
    }
    return above != 0;
  }
  Word most = 0;
  for (std::size_t k = 0; k < n; ++k) most = std::max(most, words[k]);
  return most > largest;
}

}  // namespace

// The first of the n words that is above the largest, or n: the words are
// looked at only where some could be.
template <typename Word>
std::size_t WordInput::FirstAbove(const Word* words, std::size_t n) const {
  if (largest_ >= std::numeric_limits<Word>::max()) return n;
  if (!AnyAbove(words, n, largest_)) return n;
  std::size_t k = 0;
  while (words[k] <= largest_) ++k;
  return k;
}

// The word, number `number` counted from 1, refuses the input.
void WordInput::RefuseAbove(std::uint64_t word, std::uint64_t number) {
  Line<512> line = bytes_.Lead();
  line.Add(" word ").Number(number).Add(": ");
  line.Number(word).Add(" is not a number from 0 to ").Number(largest_);
  bytes_.Refuse(line.View());
}

template <typename Word>
std::size_t WordInput::Admitted(const Word* words, std::size_t n, std::uint64_t first) {
  const std::size_t k = FirstAbove(words, n);
  if (k < n) RefuseAbove(words[k], first + k + 1);
  return k;
}

// Text is held to the largest as its lines are read.
template <typename Word>
std::size_t WordInput::Admit(std::span<const Word> read, std::size_t end) {
  assert(end <= read.size() && "words of the last read");
  if (text_ || bytes_.Refused()) return end;
  const std::size_t k = FirstAbove(read.data(), end);
  if (k == end) return end;
  bytes_.GiveBack(sizeof(Word) * (read.size() - k));
  RefuseAbove(read[k], bytes_.Taken() / sizeof(Word) + 1);
  return k;
}

std::size_t WordInput::NextWidened(std::uint64_t* into, std::size_t max) {
  auto widen = [into](auto words) {
    std::copy(words.begin(), words.end(), into);
    return words.size();
  };
  switch (Words::BitsOf(format_)) {
    case 16:
      return widen(NextOf<std::uint16_t>(max));
    case 32:
      return widen(NextOf<std::uint32_t>(max));
    default:
      return widen(NextOf<std::uint64_t>(max));
  }
}

template std::span<const std::uint16_t> WordInput::Read(std::size_t, bool);
template std::span<const std::uint32_t> WordInput::Read(std::size_t, bool);
template std::span<const std::uint64_t> WordInput::Read(std::size_t, bool);
template std::size_t WordInput::Admit(std::span<const std::uint16_t>, std::size_t);
template std::size_t WordInput::Admit(std::span<const std::uint32_t>, std::size_t);
template std::size_t WordInput::Admit(std::span<const std::uint64_t>, std::size_t);
