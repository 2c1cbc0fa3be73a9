#include "generators/Modular.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <charconv>
#include <utility>
#include <vector>

#include "generators/Avx2.h"
#include "text/Line.h"
#include "text/Names.h"
#include "vector/Vector.h"

namespace Modular {
namespace {

using Modulo::Wide;
using Rules::Op;

constexpr std::pair<std::string_view, Op> kLaggedOps[] = {
    {"add", Op::Add}, {"sub", Op::Sub}, {"rsub", Op::Rsub}};

// A number of digits alone.
std::optional<std::uint64_t> NumberOf(std::string_view s) {
  std::uint64_t x = 0;
  auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), x);
  if (s.empty() || s[0] == '+' || error != std::errc() || end != s.data() + s.size()) {
    return std::nullopt;
  }
  return x;
}

// The largest word below the modulus of "modM" (or the base of "baseB"):
// M in decimal up to 2^64, or 2^K (K 1 to 64), or 2^K-D; at least 2.
std::optional<std::uint64_t> LargestOf(std::string_view text, std::string_view prefix = "mod") {
  if (!text.starts_with(prefix)) return std::nullopt;
  text.remove_prefix(prefix.size());
  if (!text.starts_with("2^")) {
    Wide m = 0;
    for (char c : text) {
      if (c < '0' || c > '9' || (m = m * 10 + static_cast<unsigned>(c - '0')) > Modulo::Of(~0ull)) {
        return std::nullopt;
      }
    }
    if (text.empty() || m < 2) return std::nullopt;
    return static_cast<std::uint64_t>(m - 1);
  }
  text.remove_prefix(2);
  const std::size_t minus = text.find('-');
  std::optional<std::uint64_t> k = NumberOf(text.substr(0, minus));
  std::optional<std::uint64_t> d = minus == std::string_view::npos
                                       ? std::optional<std::uint64_t>(0)
                                       : NumberOf(text.substr(minus + 1));
  if (!k || !d || *k < 1 || *k > 64) return std::nullopt;
  const Wide m = Wide{1} << *k;
  if (*d + Wide{2} > m) return std::nullopt;
  return static_cast<std::uint64_t>(m - *d - 1);
}

std::vector<std::string_view> Fields(std::string_view text) {
  std::vector<std::string_view> fields;
  for (std::size_t comma; (comma = text.find(',')) != std::string_view::npos;) {
    fields.push_back(text.substr(0, comma));
    text.remove_prefix(comma + 1);
  }
  fields.push_back(text);
  return fields;
}

std::optional<Rule> LaggedOf(Op op, std::span<const std::string_view> f, std::uint64_t largest) {
  std::optional<std::uint64_t> s = NumberOf(f[0]), r = NumberOf(f[1]);
  if (!s || !r || *s == 0 || *s >= *r || *r > Rules::kLongestLag) return std::nullopt;
  if ((largest & (largest + 1)) == 0) return std::nullopt;  // the family's: OP,S,R,BITS
  return Rule{
      Form::Lagged, op, static_cast<std::uint32_t>(*s), static_cast<std::uint32_t>(*r), {}, 0,
      largest};
}

// The multipliers (and an increment, last) below the modulus.
std::optional<Rule> MultipliedOf(Form form, std::span<const std::string_view> f,
                                 std::uint64_t largest) {
  Rule rule{form, Op::Add, 0, 0, {}, 0, largest};
  const std::size_t order = form == Form::Congruential ? 1 : f.size();
  if (order == 0 || order > kMostOrder || f.size() != (form == Form::Congruential ? 2 : order)) {
    return std::nullopt;
  }
  for (std::size_t k = 0; k < f.size(); ++k) {
    std::optional<std::uint64_t> v = NumberOf(f[k]);
    if (!v || *v > largest) return std::nullopt;
    (k < order ? rule.a[k] : rule.increment) = *v;
  }
  rule.longLag = static_cast<std::uint32_t>(order);
  return rule;
}

Line<24> Decimal(std::uint64_t v) { return std::move(Line<24>().Number(v)); }

// The rule's value at w[k]; the words before it below the modulus.
template <typename Word>
std::uint64_t ValueOf(const Rule& r, const Word* w, std::size_t k) {
  const Wide m = Modulo::Of(r.largest);
  switch (r.form) {
    case Form::Lagged: {
      const std::uint64_t a = w[k - r.shortLag], b = w[k - r.longLag];
      assert(a <= r.largest && b <= r.largest && "words below the modulus");
      const Wide v = r.op == Op::Add ? Wide{a} + b : r.op == Op::Sub ? m + a - b : m + b - a;
      return Modulo::Reduced(v, m);
    }
    case Form::Congruential:
      if (r.largest < (std::uint64_t{1} << 32)) {  // in 64 bits, with no call for the division
        return (r.a[0] * w[k - 1] + r.increment) % (r.largest + 1);
      }
      return Modulo::MulAdd(r.a[0], w[k - 1], r.increment, m);
    case Form::Recursive:
    case Form::MultiplyWithCarry:  // a carry the words do not give: never asked
      break;
  }
  std::uint64_t v = 0;
  for (std::uint32_t i = 0; i < r.longLag; ++i) v = Modulo::MulAdd(r.a[i], w[k - 1 - i], v, m);
  return v;
}

// The first of w[from] to w[to - 1] that is not the lagged rule's value,
// or to; a modulus no power of two is below 2^64, and a sum that passes
// 2^64 comes back below m by the subtraction's own wrap.
template <Op op, typename Word>
std::size_t FirstOffLagged(const Word* w, std::size_t from, std::size_t to, const Rule& r) {
  const std::uint64_t m = r.largest + 1;
  const std::size_t s = r.shortLag, l = r.longLag;
  for (std::size_t k = from; k < to; ++k) {
    std::uint64_t a = w[k - s], b = w[k - l], v;
    if constexpr (op == Op::Add) {
      v = a + b;
      if (v < a || v >= m) v -= m;
    } else if constexpr (op == Op::Sub) {
      v = a >= b ? a - b : a - b + m;
    } else {
      v = b >= a ? b - a : b - a + m;
    }
    if (w[k] != v) return k;
  }
  return to;
}

// Words a congruential check looks at without a branch, before it looks
// again, word by word, where one of them is off.
constexpr std::size_t kCongruentialBlock = 256;

// The first of w[from] to w[to - 1] that value(x) does not give from the
// word x before it: each block's differences or'ed together first, which
// the compiler can do in vectors, as no word waits for another.
template <typename Word, typename Value>
std::size_t FirstOffBy(const Word* w, std::size_t from, std::size_t to, Value value) {
  for (std::size_t k = from; k < to; k += kCongruentialBlock) {
    const std::size_t end = std::min(to, k + kCongruentialBlock);
    std::uint64_t off = 0;
    for (std::size_t j = k; j < end; ++j) off |= value(std::uint64_t{w[j - 1]}) ^ w[j];
    if (off == 0) continue;
    for (std::size_t j = k; j < end; ++j) {
      if (value(std::uint64_t{w[j - 1]}) != w[j]) return j;
    }
  }
  return to;
}

// The first word y after x that is not a * x + c mod m, y below m and x
// too (as every word the check has passed, and every word the input
// admits, is). A power of two takes the low bits; a modulus of at most
// 2^32 multiplies as Shoup does, q = (a' x) >> 32 with a' = a 2^32 div m
// short of a x div m by at most one, so that a x - q m is below 2m; any
// other tests a * x + c - y for a multiple of m in 128 bits.
// Words of 32 bits of a modulus up to 2^32 (a power of two) or 2^31 go
// through the vector path, 8 at a time, as far as they follow; the
// scalar path takes the rest and names the first that does not. The
// values each path handled are counted.
template <typename Word>
std::size_t VectorFollowing(const Word* w, std::size_t k, std::size_t to, const Rule& r) {
  const std::size_t from = k;
  if constexpr (Vector::kAvx2 && std::is_same_v<Word, std::uint32_t>) {
    const std::uint64_t a = r.a[0], c = r.increment, largest = r.largest;
    const bool masked = (largest & (largest + 1)) == 0 && largest < (std::uint64_t{1} << 32);
    const bool reduced = largest < (std::uint64_t{1} << 31);
    if (Vector::UpTo(Vector::Width::Avx2) == Vector::Width::Avx2 && (masked || reduced)) {
      const auto a32 = static_cast<std::uint32_t>(a), c32 = static_cast<std::uint32_t>(c);
      const auto m = static_cast<std::uint32_t>(largest + 1);
      k = masked ? Avx2::CongruentialMasked(w, k, to, a32, c32, static_cast<std::uint32_t>(largest))
                 : Avx2::CongruentialReduced(w, k, to, a32, c32, m,
                                             static_cast<std::uint32_t>((a << 32) / (largest + 1)));
    }
  }
  Vector::Count(Vector::Kernel::RuleCheck, Vector::UpTo(Vector::Width::Avx2), k - from);
  return k;
}

template <typename Word>
std::size_t FirstOffCongruential(const Word* w, std::size_t from, std::size_t to, const Rule& r,
                                 const Modulo::Divisor<Wide>& divisor) {
  const std::uint64_t a = r.a[0], c = r.increment, largest = r.largest;
  const std::size_t k = VectorFollowing(w, from, to, r);
  if ((largest & (largest + 1)) == 0) {
    return FirstOffBy(w, k, to, [=](std::uint64_t x) { return (a * x + c) & largest; });
  }
  if (largest < (std::uint64_t{1} << 32)) {
    const std::uint64_t m = largest + 1, shoup = (a << 32) / m;
    return FirstOffBy(w, k, to, [=](std::uint64_t x) {
      std::uint64_t v = a * x - ((shoup * x) >> 32) * m;
      v = v >= m ? v - m : v;
      v += c;
      return v >= m ? v - m : v;
    });
  }
  for (std::size_t j = k; j < to; ++j) {
    const Wide v = Wide{a} * w[j - 1] + c, y = w[j];
    if (w[j] > largest || v < y || !divisor.Divides(v - y)) return j;
  }
  return to;
}

template <typename Word>
std::size_t FirstOffRecursive(const Word* w, std::size_t from, std::size_t to, const Rule& r) {
  for (std::size_t k = from; k < to; ++k) {
    if (w[k] != ValueOf(r, w, k)) return k;
  }
  return to;
}

// The values lo below 2^count by the top bits of key(lo), a word of
// `width` bits: in 2^min(count, width) buckets, each of about one value
// where the keys are spread, so that a key is found in a step or two
// without a sort.
class Buckets {
 public:
  template <typename Key>
  Buckets(unsigned count, unsigned width, Key key)
      : drop_(width - std::min(count, width)),
        start_((std::size_t{1} << std::min(count, width)) + 1),
        values_(std::size_t{1} << count) {
    for (std::uint64_t lo = 0; lo < values_.size(); ++lo) ++start_[(key(lo) >> drop_) + 1];
    for (std::size_t b = 1; b < start_.size(); ++b) start_[b] += start_[b - 1];
    std::vector<std::size_t> at(start_.begin(), start_.end() - 1);
    for (std::uint64_t lo = 0; lo < values_.size(); ++lo) values_[at[key(lo) >> drop_]++] = lo;
  }
  // The values in the bucket of the key: those of its top bits.
  std::span<const std::uint64_t> Of(std::uint64_t key) const {
    const std::size_t b = static_cast<std::size_t>(key >> drop_);
    return std::span(values_.data() + start_[b], start_[b + 1] - start_[b]);
  }

 private:
  unsigned drop_;
  std::vector<std::size_t> start_;
  std::vector<std::uint64_t> values_;
};

// The hidden bits h below 2^shift of the state (w0 << shift) | h whose
// next two words are w1 and w2, the lowest that give them, met in the
// middle: with h = hi * 2^L + lo, the next state is U + V, U = base + a lo
// and V = a hi 2^L, and its top bits are U's plus V's plus the carry out
// of their low bits, 0 or 1. U's top bits are put in buckets for each lo,
// and each hi looks up the two that make w1 with it: some 2^(shift/2)
// steps each way in place of 2^shift.
std::optional<std::uint64_t> HiddenOf(const Rule& r, std::uint64_t w0, std::uint64_t w1,
                                      std::uint64_t w2) {
  const std::uint64_t a = r.a[0], c = r.increment, mask = r.largest;
  const unsigned s = r.shift, low = s / 2;
  const unsigned width = static_cast<unsigned>(std::bit_width(mask)) - s;
  const std::uint64_t top = mask >> s, base = a * (w0 << s) + c;
  auto topOf = [=](std::uint64_t lo) { return ((base + a * lo) & mask) >> s; };
  const Buckets us(low, width, topOf);
  std::optional<std::uint64_t> lowest;
  for (std::uint64_t hi = 0; hi >> (s - low) == 0; ++hi) {
    const std::uint64_t v = ((a * hi) << low) & mask;
    for (std::uint64_t carry : {0u, 1u}) {
      const std::uint64_t wanted = (w1 - (v >> s) - carry) & top;
      for (std::uint64_t lo : us.Of(wanted)) {
        const std::uint64_t h = hi << low | lo;
        const std::uint64_t x1 = (base + a * h) & mask;
        if (x1 >> s == w1 && ((a * x1 + c) & mask) >> s == w2 && (!lowest || h < *lowest)) {
          lowest = h;
        }
      }
    }
  }
  return lowest;
}

// The top bits of a congruential rule's state, of "shiftN" of a modulus
// 2^K: N from 1 to as many as the two words after the first tell, with 16
// bits to spare (3N <= 2K - 16), so that another state gives them once in
// 2^16 at most.
std::optional<Rule> ShiftedOf(std::optional<Rule> rule, std::string_view text) {
  if (!rule || !text.starts_with("shift")) return std::nullopt;
  std::optional<std::uint64_t> shift = NumberOf(text.substr(5));
  const std::uint64_t largest = rule->largest;
  // A shift past the state's 64 bits is refused before 3N wraps to a
  // small number.
  if (!shift || *shift == 0 || *shift > 64 || (largest & (largest + 1)) != 0 ||
      3 * *shift + 16 > 2 * static_cast<std::uint64_t>(std::bit_width(largest))) {
    return std::nullopt;
  }
  rule->shift = static_cast<std::uint32_t>(*shift);
  rule->longLag = kTruncatedWindow;
  return rule;
}

// "mwc,A,R,baseB" or "cmwc,A,R,baseB": 1 <= A < B <= 2^32, a lag R up to
// the longest.
std::optional<Rule> CarriedOf(std::span<const std::string_view> f) {
  std::optional<std::uint64_t> a = NumberOf(f[1]), r = NumberOf(f[2]);
  std::optional<std::uint64_t> largest = LargestOf(f[3], "base");
  if (!a || !r || !largest || *largest >= (std::uint64_t{1} << 32) || *a == 0 || *a > *largest ||
      *r == 0 || *r > Rules::kLongestLag) {
    return std::nullopt;
  }
  Rule rule{Form::MultiplyWithCarry, Op::Add, 0, static_cast<std::uint32_t>(*r), {*a}, 0, *largest};
  rule.complementary = f[0] == "cmwc";
  return rule;
}

// Two multiply-with-carry rules of lag 1 in base 2^16 joined by "+".
std::optional<Rule> HalvesOf(std::optional<Rule> high, std::optional<Rule> low) {
  auto half = [](const std::optional<Rule>& r) {
    return r && r->form == Form::MultiplyWithCarry && !r->complementary && !r->halves &&
           r->longLag == 1 && r->largest == 65535;
  };
  if (!half(high) || !half(low)) return std::nullopt;
  Rule pair = *high;
  pair.a[1] = low->a[0];
  pair.halves = true;
  return pair;
}

}  // namespace

std::optional<Rule> Parse(std::string_view text) {
  if (const std::size_t plus = text.find('+'); plus != std::string_view::npos) {
    return HalvesOf(Parse(text.substr(0, plus)), Parse(text.substr(plus + 1)));
  }
  std::vector<std::string_view> f = Fields(text);
  if (f.size() == 5 && f[0] == "lcg" && f[4].starts_with("shift")) {
    return ShiftedOf(Parse(text.substr(0, text.rfind(','))), f[4]);
  }
  if (f.size() == 4 && (f[0] == "mwc" || f[0] == "cmwc")) return CarriedOf(f);
  if (f.size() < 3) return std::nullopt;
  std::optional<std::uint64_t> largest = LargestOf(f.back());
  if (!largest) return std::nullopt;
  std::span<const std::string_view> middle(f.data() + 1, f.size() - 2);
  if (f[0] == "lcg") return MultipliedOf(Form::Congruential, middle, *largest);
  if (f[0] == "mrg") return MultipliedOf(Form::Recursive, middle, *largest);
  std::optional<Op> op = Names::ValueOf(f[0], kLaggedOps);
  if (!op || middle.size() != 2) return std::nullopt;
  return LaggedOf(*op, middle, *largest);
}

std::string ModulusText(std::uint64_t largest, std::string_view prefix) {
  const Wide m = Modulo::Of(largest);
  std::string t(prefix);
  if ((m & (m - 1)) == 0) return t.append("2^").append(Decimal(std::bit_width(largest)).View());
  if (((m + 1) & m) == 0) {
    return t.append("2^").append(Decimal(std::bit_width(largest + 1)).View()).append("-1");
  }
  return t.append(Decimal(largest + 1).View());
}

std::string NameOf(const Rule& r) {
  std::string t;
  if (r.form == Form::Lagged) {
    t.append(Names::NameOf(r.op, kLaggedOps)).append(",").append(Decimal(r.shortLag).View());
    t.append(",").append(Decimal(r.longLag).View());
  } else if (r.form == Form::MultiplyWithCarry) {
    if (r.halves) {
      Rule high = r, low = r;
      high.halves = low.halves = false;
      low.a[0] = r.a[1];
      return NameOf(high).append("+").append(NameOf(low));
    }
    t.append(r.complementary ? "cmwc," : "mwc,").append(Decimal(r.a[0]).View()).append(",");
    return t.append(Decimal(r.longLag).View()).append(",").append(ModulusText(r.largest, "base"));
  } else {
    t = r.form == Form::Congruential ? "lcg" : "mrg";
    const std::uint32_t order = r.form == Form::Congruential ? 1 : r.longLag;
    for (std::uint32_t k = 0; k < order; ++k) t.append(",").append(Decimal(r.a[k]).View());
    if (r.form == Form::Congruential) t.append(",").append(Decimal(r.increment).View());
  }
  t.append(",").append(ModulusText(r.largest));
  if (r.shift != 0) t.append(",shift").append(Decimal(r.shift).View());
  return t;
}

std::uint32_t BitsOf(const Rule& r) {
  if (r.halves) return 32;
  return static_cast<std::uint32_t>(std::bit_width(r.largest)) - r.shift;
}

std::uint64_t LargestWordOf(const Rule& r) { return r.halves ? 0xFFFFFFFF : r.largest >> r.shift; }

std::uint64_t ValueAt(const Rule& r, const std::uint64_t* w, std::size_t k) {
  assert(!HasHiddenPart(r) && "a rule of the words alone");
  return ValueOf(r, w, k);
}

std::optional<std::uint64_t> StateOf(const Rule& r, std::uint64_t w0, std::uint64_t w1,
                                     std::uint64_t w2) {
  assert(r.shift != 0 && r.form == Form::Congruential && "a truncated rule");
  std::optional<std::uint64_t> h = HiddenOf(r, w0, w1, w2);
  if (!h) return std::nullopt;
  std::uint64_t x = (w0 << r.shift) | *h;
  for (int step = 0; step < 2; ++step) x = (r.a[0] * x + r.increment) & r.largest;
  return x;
}

template <typename Word>
Check<Word>::Check(const Rule& r) : rule_(r), window_(r.longLag), wide_(Modulo::Of(r.largest)) {
  assert(BitsOf(r) <= 8 * sizeof(Word) && "words wide enough for the rule");
}

template <typename Word>
Check<Word>::Check(const Rule& r, std::span<const Word> window)
    : rule_(r), window_(window), wide_(Modulo::Of(r.largest)) {
  assert(BitsOf(r) <= 8 * sizeof(Word) && "words wide enough for the rule");
  assert(window.size() == r.longLag && "a window of longLag words");
  if (r.shift != 0) state_ = StateOf(r, window[0], window[1], window[2]);
}

template <typename Word>
std::optional<Rules::Break> Check<Word>::Next(std::span<const Word> words) {
  return window_.Next(
      words, [this](const Word* w, std::size_t from, std::size_t to, std::uint64_t& expected) {
        return Checked(w, from, to, expected);
      });
}

template <typename Word>
std::optional<std::size_t> Check<Word>::Checked(const Word* w, std::size_t from, std::size_t to,
                                                std::uint64_t& expected) {
  if (rule_.shift != 0) return TruncatedChecked(w, from, to, expected);
  if (rule_.halves) return HalvesChecked(w, from, to, expected);
  if (rule_.form == Form::MultiplyWithCarry) return CarriedChecked(w, from, to, expected);
  std::size_t k = to;
  if (rule_.form == Form::Lagged) {
    k = Rules::WithOp(
        rule_.op, [&](auto op) { return FirstOffLagged<decltype(op)::value>(w, from, to, rule_); });
  } else if (rule_.form == Form::Recursive) {
    k = FirstOffRecursive(w, from, to, rule_);
  } else {
    k = FirstOffCongruential(w, from, to, rule_, wide_);
  }
  if (k == to) return std::nullopt;
  expected = ValueOf(rule_, w, k);
  return k;
}

// The state from the window, where none was given, once the window is
// seen; a window that no state gives breaks the rule at the word after
// it, "expected" what the state of hidden bits 0 gives.
template <typename Word>
std::optional<std::size_t> Check<Word>::TruncatedChecked(const Word* w, std::size_t from,
                                                         std::size_t to, std::uint64_t& expected) {
  const std::uint64_t a = rule_.a[0], c = rule_.increment, mask = rule_.largest;
  if (from >= to) return std::nullopt;
  if (!state_) state_ = StateOf(rule_, w[from - 3], w[from - 2], w[from - 1]);
  if (state_) from = Chained(w, from, to);
  std::uint64_t x = state_.value_or(std::uint64_t{w[from - 1]} << rule_.shift);
  for (std::size_t k = from; k < to; ++k) {
    x = (a * x + c) & mask;
    if (!state_ || x >> rule_.shift != w[k]) {
      expected = x >> rule_.shift;
      return k;
    }
  }
  state_ = x;
  return std::nullopt;
}

// The words from k on as far as whole groups of kChains follow the state,
// the state then moved to the last of them: each of kChains states steps
// kChains words at once, x[k + j] = A x[k + j - kChains] + C, so that the
// chains of multiplications run side by side rather than one after the
// other.
template <typename Word>
std::size_t Check<Word>::Chained(const Word* w, std::size_t k, std::size_t to) {
  const std::uint64_t a = rule_.a[0], c = rule_.increment, mask = rule_.largest;
  const unsigned s = rule_.shift;
  std::array<std::uint64_t, kChains> x{};
  std::uint64_t jumpA = 1, jumpC = 0;  // x[k + j] from the state: A x + C
  for (std::size_t j = 0; j < kChains; ++j) {
    jumpA = (a * jumpA) & mask;
    jumpC = (a * jumpC + c) & mask;
    x[j] = (jumpA * *state_ + jumpC) & mask;
  }
  for (; k + kChains <= to; k += kChains) {
    std::uint64_t off = 0;
    for (std::size_t j = 0; j < kChains; ++j) off |= (x[j] >> s) ^ w[k + j];
    if (off != 0) break;
    state_ = x[kChains - 1];
    for (std::size_t j = 0; j < kChains; ++j) x[j] = (jumpA * x[j] + jumpC) & mask;
  }
  return k;
}

template <typename Word>
std::uint64_t Check<Word>::DigitOf(std::uint64_t t) const {
  const std::uint64_t d = t % (rule_.largest + 1);
  return rule_.complementary ? rule_.largest - d : d;
}

// The carry into the first word after the window is what makes that word
// of the one a lag before it: modulo b it is the word's digit less a x,
// and below b, as the carry of every later word is.
template <typename Word>
std::optional<std::size_t> Check<Word>::CarriedChecked(const Word* w, std::size_t from,
                                                       std::size_t to, std::uint64_t& expected) {
  const std::uint64_t a = rule_.a[0], b = rule_.largest + 1, r = rule_.longLag;
  if (from >= to) return std::nullopt;
  if (!state_) {
    const std::uint64_t digit = rule_.complementary ? rule_.largest - w[from] : w[from];
    state_ = (digit + b - a * w[from - r] % b) % b;
  }
  std::uint64_t carry = *state_;
  for (std::size_t k = from; k < to; ++k) {
    const std::uint64_t t = a * w[k - r] + carry;
    if (DigitOf(t) != w[k]) {
      expected = DigitOf(t);
      return k;
    }
    carry = t / b;
  }
  state_ = carry;
  return std::nullopt;
}

// Each half its own rule of lag 1 in base 2^16: the carries told by the
// first word after the window, as one rule's is.
template <typename Word>
std::optional<std::size_t> Check<Word>::HalvesChecked(const Word* w, std::size_t from,
                                                      std::size_t to, std::uint64_t& expected) {
  const std::uint64_t high = rule_.a[0], low = rule_.a[1];
  if (from >= to) return std::nullopt;
  if (!state_) {
    const std::uint64_t x = w[from - 1], y = w[from];
    state_ =
        ((y >> 16) - high * (x >> 16)) % 65536 << 32 | ((y & 65535) - low * (x & 65535)) % 65536;
  }
  std::uint64_t carries = *state_;
  for (std::size_t k = from; k < to; ++k) {
    const std::uint64_t th = high * (w[k - 1] >> 16) + (carries >> 32);
    const std::uint64_t tl = low * (w[k - 1] & 65535) + (carries & 0xFFFFFFFF);
    const std::uint64_t digits = (th & 65535) << 16 | (tl & 65535);
    if (digits != w[k]) {
      expected = digits;
      return k;
    }
    carries = (th >> 16) << 32 | tl >> 16;
  }
  state_ = carries;
  return std::nullopt;
}

template <typename Word>
std::uint64_t Check<Word>::Predicted() const {
  std::span<const Word> last = window_.Last();
  if (!HasHiddenPart(rule_)) return ValueOf(rule_, last.data(), last.size());
  assert(state_ && "a hidden part the window told");
  if (rule_.halves) {
    const std::uint64_t th = rule_.a[0] * (last[0] >> 16) + (*state_ >> 32);
    const std::uint64_t tl = rule_.a[1] * (last[0] & 65535) + (*state_ & 0xFFFFFFFF);
    return (th & 65535) << 16 | (tl & 65535);
  }
  if (rule_.form == Form::MultiplyWithCarry) return DigitOf(rule_.a[0] * last[0] + *state_);
  return ((rule_.a[0] * *state_ + rule_.increment) & rule_.largest) >> rule_.shift;
}

template class Check<std::uint16_t>;
template class Check<std::uint32_t>;
template class Check<std::uint64_t>;

}  // namespace Modular
