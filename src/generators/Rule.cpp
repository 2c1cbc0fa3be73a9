#include "generators/Rule.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <type_traits>
#include <utility>

#include "generators/Avx2.h"
#include "generators/Avx512.h"
#include "generators/Jump.h"
#include "generators/RuleBlocks.h"
#include "generators/Sse2.h"
#include "text/Names.h"
#include "vector/Vector.h"

namespace Rules {
namespace {

constexpr std::pair<std::string_view, Op> kOps[] = {
    {"add", Op::Add}, {"sub", Op::Sub}, {"rsub", Op::Rsub}, {"xor", Op::Xor}};
constexpr std::pair<std::string_view, Kind> kKinds[] = {
    {"exact", Kind::Exact}, {"carry", Kind::Carry}, {"loose", Kind::Loose}};

// A number of digits alone, at most the largest.
std::optional<std::uint32_t> NumberOf(std::string_view s, std::uint32_t largest) {
  std::uint32_t x = 0;
  auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), x);
  if (s.empty() || s[0] == '+' || error != std::errc() || end != s.data() + s.size() ||
      x > largest) {
    return std::nullopt;
  }
  return x;
}

// The text's fields between commas; none where there are more than max.
std::vector<std::string_view> Fields(std::string_view text, std::size_t max) {
  std::vector<std::string_view> fields;
  for (;;) {
    std::size_t comma = text.find(',');
    fields.push_back(text.substr(0, comma));
    if (fields.size() > max) return {};
    if (comma == std::string_view::npos) return fields;
    text.remove_prefix(comma + 1);
  }
}

// The rule's value from a = x[k-S] and b = x[k-R], less the carry or
// borrow c, and the carry or borrow it passes on; the words lie within the
// mask.
struct Step {
  std::uint64_t value;
  unsigned carry;
};

template <Op op>
Step SteppedBy(std::uint64_t a, std::uint64_t b, unsigned c, std::uint64_t mask) {
  if (op == Op::Xor) return {a ^ b, 0};
  if (op == Op::Rsub) std::swap(a, b);
  if (op == Op::Add) {
    std::uint64_t sum = a + b;
    std::uint64_t all = sum + c;
    if (mask != ~std::uint64_t{0}) return {all & mask, static_cast<unsigned>(all > mask)};
    return {all, static_cast<unsigned>(sum < a) | static_cast<unsigned>(all < sum)};
  }
  // a - b - c goes below 0 exactly where b + c exceeds a; the carries of
  // random words are random, so they are found without a branch. Words
  // below 2^63 tell it in the sign of the difference, one step from it on
  // the chain of carries that runs from word to word.
  if (mask >> 63 == 0) {
    std::uint64_t d = a - b - c;
    return {d & mask, static_cast<unsigned>(d >> 63)};
  }
  unsigned below = static_cast<unsigned>(a < b) | static_cast<unsigned>(a - b < c);
  return {(a - b - c) & mask, below};
}

Step Stepped(Op op, std::uint64_t a, std::uint64_t b, unsigned c, std::uint64_t mask) {
  return WithOp(op, [&](auto o) { return SteppedBy<decltype(o)::value>(a, b, c, mask); });
}

// The words from k on held to a carrying rule, the carry into word k
// given: the first that breaks it, or to; the carry then enters word to.
// The carry runs from word to word, so the words are taken one at a time.
template <Op op, typename Word>
std::size_t Carried(const Word* w, std::size_t k, std::size_t to, std::size_t s, std::size_t r,
                    std::uint64_t mask, unsigned& carry) {
  for (; k < to; ++k) {
    Step step = SteppedBy<op>(w[k - s], w[k - r], carry, mask);
    if (step.value != w[k]) return k;
    carry = step.carry;
  }
  return to;
}

template <typename Word>
std::size_t CarriedBy(Op op, const Word* w, std::size_t k, std::size_t to, std::size_t s,
                      std::size_t r, std::uint64_t mask, unsigned& carry) {
  assert(op != Op::Xor && "xor carries nothing");
  return WithOp(op,
                [&](auto o) { return Carried<decltype(o)::value>(w, k, to, s, r, mask, carry); });
}

// The first word from k on that a rule without a carry breaks, or to:
// the exact scalar path, word by word.
template <Op op, bool kLoose, typename Word>
std::size_t FirstOff(const Word* w, std::size_t k, std::size_t to, std::size_t s, std::size_t r,
                     Word mask) {
  for (; k < to; ++k) {
    if (Blocks::Off<op, kLoose>(w[k], w[k - s], w[k - r], mask) != 0) {
      return k;
    }
  }
  return to;
}

template <typename Word>
std::size_t FirstOffBy(const Rule& rule, const Word* w, std::size_t k, std::size_t to) {
  const auto mask = static_cast<Word>(MaskOf(rule));
  const std::size_t s = rule.shortLag, r = rule.longLag;
  return WithOp(rule.op, [&](auto o) {
    constexpr Op op = decltype(o)::value;
    return rule.kind == Kind::Loose ? FirstOff<op, true>(w, k, to, s, r, mask)
                                    : FirstOff<op, false>(w, k, to, s, r, mask);
  });
}

// The blocks built for the path: AVX2's where it is in use, else the
// scalar loops, which the compiler vectorises for SSE2.
template <typename Word>
std::size_t OnPath(Vector::Width path, const Word* w, std::size_t k, std::size_t to,
                   const Rule& rule) {
  if constexpr (Vector::kAvx2) {
    if (path == Vector::Width::Avx2) return Avx2::RuleFollowing(w, k, to, rule);
  }
  return Blocks::FollowingOf(w, k, to, rule);
}

// The first k from k on before `to` from which the rule's blocks may not
// hold, every word before it held to the rule and to its width, on the
// widest path the build and the processor have; the values each path
// handled are counted, so that a test can hold a kernel to its path. The
// SSE2 path's blocks are the scalar loops, which the compiler vectorises
// for any x86-64; the scalar path takes a carrying rule's words one at a
// time alone. A carrying rule's blocks start with the carry into word k
// known and confirmed, and take it only where its sums fit the words.
template <typename Word>
std::size_t BlocksFollowing(const Word* w, std::size_t k, std::size_t to, const Rule& rule) {
  const bool carried = rule.kind == Kind::Carry;
  if (carried && !Blocks::CarriesIn<Word>(rule)) return k;
  const std::size_t from = k;
  const Vector::Width path = Vector::UpTo(Vector::Width::Avx512);
  if (path == Vector::Width::Avx512) {
    if constexpr (Vector::kAvx512) k = Avx512::RuleFollowing(w, k, to, rule);
  } else if (path != Vector::Width::Scalar || !carried) {
    k = OnPath(path, w, k, to, rule);
  }
  Vector::Count(Vector::Kernel::RuleCheck, path, k - from);
  return k;
}

// The words from k on held to a carrying rule, the carry into word k
// given: the first that breaks it, or to; the carry then enters that word.
// Word k confirms the carry into the blocks, which take the words after
// it; the word before the first the blocks leave follows the rule, so its
// offset is its carry in, which tells the carry out of it.
template <typename Word>
std::size_t CarriedThrough(const Rule& rule, const Word* w, std::size_t k, std::size_t to,
                           unsigned& carry) {
  const std::size_t s = rule.shortLag, r = rule.longLag;
  const std::uint64_t mask = MaskOf(rule);
  if (CarriedBy(rule.op, w, k, k + 1, s, r, mask, carry) == k) return k;
  const std::size_t held = BlocksFollowing(w, k + 1, to, rule);
  if (held > k + 1) {
    const std::size_t last = held - 1;
    const std::uint64_t in = OffsetOf(rule.op, w[last - s], w[last - r], w[last], mask);
    carry = Stepped(rule.op, w[last - s], w[last - r], static_cast<unsigned>(in), mask).carry;
  }
  const std::size_t end = CarriedBy(rule.op, w, held, to, s, r, mask, carry);
  Vector::Count(Vector::Kernel::RuleCheck, Vector::Width::Scalar, end - held);
  return end;
}

}  // namespace

std::optional<Rule> Parse(std::string_view text) {
  std::vector<std::string_view> f = Fields(text, 5);
  if (f.size() < 4) return std::nullopt;
  std::optional<Op> op = Names::ValueOf(f[0], kOps);
  std::optional<std::uint32_t> s = NumberOf(f[1], kLongestLag);
  std::optional<std::uint32_t> r = NumberOf(f[2], kLongestLag);
  std::optional<std::uint32_t> bits = NumberOf(f[3], 64);
  std::optional<Kind> kind = f.size() == 5 ? Names::ValueOf(f[4], kKinds) : Kind::Exact;
  if (!op || !s || !r || !bits || !kind) return std::nullopt;
  if (*s == 0 || *s >= *r || *bits == 0) return std::nullopt;
  if (*op == Op::Xor && *kind != Kind::Exact) return std::nullopt;  // xor carries nothing
  return Rule{*op, *s, *r, *bits, *kind};
}

std::uint64_t OffsetOf(Op op, std::uint64_t a, std::uint64_t b, std::uint64_t x,
                       std::uint64_t mask) {
  std::uint64_t value = Stepped(op, a, b, 0, mask).value;
  if (op == Op::Xor) return value == x ? 0 : 2;
  return (op == Op::Add ? x - value : value - x) & mask;
}

Line<48> NameOf(const Rule& r) {
  Line<48> line;
  line.Add(Names::NameOf(r.op, kOps)).Add(',').Number(r.shortLag).Add(',').Number(r.longLag);
  line.Add(',').Number(r.bits);
  if (r.kind != Kind::Exact) line.Add(',').Add(Names::NameOf(r.kind, kKinds));
  return line;
}

template <typename Word>
Check<Word>::Check(const Rule& r) : rule_(r), window_(r.longLag) {
  assert(r.bits <= 8 * sizeof(Word) && "words wide enough for the rule");
}

template <typename Word>
Check<Word>::Check(const Rule& r, std::span<const Word> window) : rule_(r), window_(window) {
  assert(r.bits <= 8 * sizeof(Word) && "words wide enough for the rule");
  assert(window.size() == r.longLag && "a window of R words");
}

// The words of the window are held to the width here, every later word
// by the rule. A break comes first, as a reader refuses a word above the
// width before it in any case.
template <typename Word>
std::optional<Break> Check<Word>::Next(std::span<const Word> words) {
  const std::uint64_t seen = window_.Words();
  std::optional<Break> off = window_.Next(
      words, [this](const Word* w, std::size_t from, std::size_t to, std::uint64_t& expected) {
        return Checked(w, from, to, expected);
      });
  if (off || seen >= rule_.longLag) return off;
  const std::size_t head = std::min<std::size_t>(words.size(), rule_.longLag - seen);
  const auto beyond = static_cast<Word>(~MaskOf(rule_));
  for (std::size_t k = 0; k < head; ++k) {
    if ((words[k] & beyond) != 0) return Break{seen + k, 0};
  }
  return std::nullopt;
}

template <typename Word>
std::optional<std::size_t> Check<Word>::Checked(const Word* w, std::size_t from, std::size_t to,
                                                std::uint64_t& expected) {
  if (from >= to) return std::nullopt;
  const std::size_t s = rule_.shortLag, r = rule_.longLag;
  const std::uint64_t mask = MaskOf(rule_);
  auto value = [&](std::size_t k, unsigned c) {
    return Stepped(rule_.op, w[k - s], w[k - r], c, mask);
  };
  if (rule_.kind != Kind::Carry) {
    const std::size_t held = BlocksFollowing(w, from, to, rule_);
    const std::size_t k = FirstOffBy(rule_, w, held, to);
    Vector::Count(Vector::Kernel::RuleCheck, Vector::Width::Scalar, k - held);
    if (k == to) return std::nullopt;
    expected = value(k, 0).value;
    return k;
  }
  // The first word after the window tells the carry that enters it.
  if (!carry_) {
    std::uint64_t d = OffsetOf(rule_.op, w[from - s], w[from - r], w[from], mask);
    if (d > 1) {
      expected = value(from, 0).value;
      return from;
    }
    carry_ = static_cast<unsigned>(d);
  }
  unsigned carry = *carry_;
  std::size_t k = CarriedThrough(rule_, w, from, to, carry);
  carry_ = carry;
  if (k == to) return std::nullopt;
  expected = value(k, carry).value;
  return k;
}

template <typename Word>
std::uint64_t Check<Word>::Predicted() const {
  std::span<const Word> last = window_.Last();
  const std::size_t r = rule_.longLag, s = rule_.shortLag;
  unsigned carry = rule_.kind == Kind::Carry ? carry_.value_or(0) : 0;
  return Stepped(rule_.op, last[r - s], last[0], carry, MaskOf(rule_)).value;
}

template class Check<std::uint16_t>;
template class Check<std::uint32_t>;
template class Check<std::uint64_t>;

}  // namespace Rules
