/*
 * Undoes an invertible output function word by word, so that the check of the state's own rule can
 * run on the stream, and applies it again to whatever that check reports. Parse splits the text
 * into function and state rule and settles the one width both must share. A Check then sends each
 * block through Inverse into its buffer and hands that buffer to the linear or congruential check
 * its variant holds. Forward turns the state words that come back into words of the stream.
 */
#include "generators/Scrambled.h"

#include <bit>
#include <cassert>
#include <charconv>

#include "numeric/Bits.h"
#include "text/Line.h"

namespace Scrambled {
namespace {

constexpr std::uint64_t kSplitMix1 = 0xbf58476d1ce4e5b9, kSplitMix2 = 0x94d049bb133111eb;

// The multiplicative inverse of an odd m modulo 2^64, by Newton's steps,
// each of which doubles the bits that are right (m is its own inverse
// modulo 8).
constexpr std::uint64_t InverseOf(std::uint64_t m) {
  std::uint64_t inverse = m;
  // The right low bits go 3, 6, 12, 24, 48, 96, so the fifth step is the one that passes 64.
  for (int step = 0; step < 5; ++step) inverse *= 2 - m * inverse;
  return inverse;
}

// x given z = x ^ x >> s: each step fixes s more of x's high bits.
constexpr std::uint64_t Unshifted(std::uint64_t z, unsigned s) {
  std::uint64_t x = z;
  // The top s bits of z are x's own, which is where the count starts. For s = 27 the right bits go
  // 27, 54, 81: two passes.
  for (unsigned fixed = s; fixed < 64; fixed += s) x = z ^ x >> s;
  return x;
}

std::uint64_t Rotated(std::uint64_t x, int by, std::uint32_t bits) {
  if (bits == 64) return std::rotl(x, by);
  // A negative count rotates right, which Inverse relies on; every width but 64 is taken as 32.
  return std::rotl(static_cast<std::uint32_t>(x), by);
}

// The published multipliers of the xorshift* family: xorshift64*'s,
// xorshift1024*'s, and xoshiro256*'s and xoroshiro128*'s; xoshiro128*'s
// of 32 bits.
constexpr std::uint64_t kStars64[] = {0x2545F4914F6CDD1D, 0x106689D45497FDB5, 0x9E3779B97F4A7C13};
constexpr std::uint64_t kStars32[] = {0x9E3779BB};

std::optional<Function> FunctionOf(std::string_view text) {
  if (text == "splitmix64") return Function{Output::SplitMix64, 0, 64};
  // A width of 0 means not yet known: Parse takes it from the state's rule.
  if (text == "starstar") return Function{Output::StarStar, 0, 0};
  if (!text.starts_with("star,")) return std::nullopt;
  text.remove_prefix(5);
  std::uint64_t m = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), m);
  // An even multiplier has no inverse modulo a power of two; signs, trailing characters and
  // numbers beyond 64 bits are refused as well.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || m % 2 == 0) {
    return std::nullopt;
  }
  return Function{Output::Star, m, 0};
}

std::uint32_t InnerBitsOf(const Inner& inner) {
  if (const Xor::Rule* x = std::get_if<Xor::Rule>(&inner)) return x->bits;
  return Modular::BitsOf(std::get<Modular::Rule>(inner));
}

// Whether the state's words fill the width: the output functions are
// bijections of all its words.
bool FillsTheWidth(const Inner& inner, std::uint32_t bits) {
  if (const Xor::Rule* x = std::get_if<Xor::Rule>(&inner)) return x->bits == bits;
  const Modular::Rule& m = std::get<Modular::Rule>(inner);
  return m.largest == Bits::MaskOf(bits) && !Modular::HasHiddenPart(m);
}

}  // namespace

std::uint64_t Forward(const Function& f, std::uint64_t x) {
  const std::uint64_t mask = Bits::MaskOf(f.bits);
  switch (f.output) {
    case Output::SplitMix64:
      x = (x ^ x >> 30) * kSplitMix1;
      x = (x ^ x >> 27) * kSplitMix2;
      return x ^ x >> 31;
    case Output::StarStar:
      // With 32 bits, x = 1 gives 5, rotated 640, and times 9 the word 5760.
      return Rotated(x * 5 & mask, 7, f.bits) * 9 & mask;
    case Output::Star:
      break;
  }
  return x * f.multiplier & mask;
}

// Takes Forward's steps back in reverse order. An inverse modulo 2^64 is also one modulo 2^32 once
// masked, so InverseOf needs no width. With 32 bits, starstar's 5760 goes back to 640, to 5 and to
// 1.
std::uint64_t Inverse(const Function& f, std::uint64_t word) {
  const std::uint64_t mask = Bits::MaskOf(f.bits);
  switch (f.output) {
    case Output::SplitMix64:
      word = Unshifted(word, 31) * InverseOf(kSplitMix2);
      word = Unshifted(word, 27) * InverseOf(kSplitMix1);
      return Unshifted(word, 30);
    case Output::StarStar:
      return Rotated(word * InverseOf(9) & mask, -7, f.bits) * InverseOf(5) & mask;
    case Output::Star:
      break;
  }
  return word * InverseOf(f.multiplier) & mask;
}

std::optional<Rule> Parse(std::string_view text) {
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  std::optional<Function> out = FunctionOf(text.substr(0, colon));
  std::string_view rest = text.substr(colon + 1);
  std::optional<Inner> inner;
  if (std::optional<Xor::Rule> x = Xor::Parse(rest)) {
    inner = std::move(*x);
  } else if (std::optional<Modular::Rule> m = Modular::Parse(rest)) {
    inner = *m;
  }
  if (!out || !inner) return std::nullopt;
  const std::uint32_t bits = InnerBitsOf(*inner);
  if (out->bits == 0) out->bits = bits;
  // This also refuses splitmix64 over a 32-bit rule, since its own width is fixed at 64.
  if ((bits != 32 && bits != 64) || out->bits != bits || !FillsTheWidth(*inner, bits)) {
    return std::nullopt;
  }
  // The mask would drop the multiplier's higher bits, so two different texts would name one
  // function.
  if (out->multiplier > Bits::MaskOf(bits)) return std::nullopt;
  return Rule{*out, std::move(*inner)};
}

std::string NameOf(const Function& f) {
  switch (f.output) {
    case Output::SplitMix64:
      return "splitmix64";
    case Output::StarStar:
      return "starstar";
    case Output::Star:
      break;
  }
  std::string name = "star,";
  return name.append(Line<24>().Number(f.multiplier).View());
}

std::string NameOf(const Inner& inner) {
  if (const Xor::Rule* x = std::get_if<Xor::Rule>(&inner)) return Xor::NameOf(*x);
  return Modular::NameOf(std::get<Modular::Rule>(inner));
}

std::string NameOf(const Rule& r) {
  std::string name = NameOf(r.out);
  return name.append(":").append(NameOf(r.inner));
}

std::uint32_t BitsOf(const Rule& r) { return r.out.bits; }

// Each word hides exactly one state word, so the window is as long as the state rule's own.
std::uint32_t WindowOf(const Rule& r) {
  if (const Xor::Rule* x = std::get_if<Xor::Rule>(&r.inner)) return Xor::WindowOf(*x);
  return std::get<Modular::Rule>(r.inner).longLag;
}

// Widths other than 32 and 64 get an empty list. The width is filled in here, so these functions
// work without passing through Parse.
std::vector<Function> PublishedOf(std::uint32_t bits) {
  std::vector<Function> published;
  if (bits == 64) published.push_back(Function{Output::SplitMix64, 0, 64});
  if (bits != 32 && bits != 64) return published;
  published.push_back(Function{Output::StarStar, 0, bits});
  // The two tables differ in length, so both become spans to give the conditional one type.
  for (std::uint64_t m : bits == 64 ? std::span<const std::uint64_t>(kStars64)
                                    : std::span<const std::uint64_t>(kStars32)) {
    published.push_back(Function{Output::Star, m, bits});
  }
  return published;
}

// An empty window counts as none given and picks the inner check's constructor without one.
template <typename Word>
typename Check<Word>::Inners Check<Word>::InnerOf(const Rule& r, std::span<const Word> window) {
  if (const Xor::Rule* x = std::get_if<Xor::Rule>(&r.inner)) {
    if (window.empty()) return Xor::Check<Word>(*x);
    return Xor::Check<Word>(*x, window);
  }
  const Modular::Rule& m = std::get<Modular::Rule>(r.inner);
  if (window.empty()) return Modular::Check<Word>(m);
  return Modular::Check<Word>(m, window);
}

template <typename Word>
Check<Word>::Check(const Rule& r) : out_(r.out), inner_(InnerOf(r, {})) {}

// Unscrambled reads out_ and writes state_ while inner_ is still being built, so both must stay
// declared before inner_ in the class.
template <typename Word>
Check<Word>::Check(const Rule& r, std::span<const Word> window)
    : out_(r.out), inner_(InnerOf(r, Unscrambled(window))) {}

// The result views state_, so the next call overwrites it; the buffer's capacity is reused from
// block to block.
template <typename Word>
std::span<const Word> Check<Word>::Unscrambled(std::span<const Word> words) {
  state_.resize(words.size());
  for (std::size_t k = 0; k < words.size(); ++k) {
    state_[k] = static_cast<Word>(Inverse(out_, words[k]));
  }
  return state_;
}

template <typename Word>
std::optional<Rules::Break> Check<Word>::Next(std::span<const Word> words) {
  const std::span<const Word> state = Unscrambled(words);
  std::optional<Rules::Break> off =
      std::visit([state](auto& inner) { return inner.Next(state); }, inner_);
  // The inner check speaks of state words, but the caller compares with the stream. A 0 stays 0
  // under all three functions.
  if (off) off->expected = Forward(out_, off->expected);
  return off;
}

template <typename Word>
std::uint64_t Check<Word>::Words() const {
  return std::visit([](const auto& inner) { return inner.Words(); }, inner_);
}

template <typename Word>
std::uint64_t Check<Word>::Predicted() const {
  return Forward(out_, std::visit([](const auto& inner) { return inner.Predicted(); }, inner_));
}

// The member definitions are in this source file, so a further word type needs its own line here;
// these two match the widths Parse accepts.
template class Check<std::uint32_t>;
template class Check<std::uint64_t>;

}  // namespace Scrambled
