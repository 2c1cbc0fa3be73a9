/*
 * Turns an identification into lines of text, which Text returns as a list and prints nowhere
 * itself. Text opens with what was read, then either reports a constant input and stops, or adds
 * one line on the rule, perhaps one on a shuffle, and the lines on linear bits. The rule helpers
 * read their optional without a test, so Text must have found it set before it calls them.
 * Positions are counted from 0 inside and from 1 in the text, which is why they are printed with 1
 * added.
 */
#include "report/Findings.h"

#include <bit>

#include "generators/Rule.h"
#include "identify/Published.h"
#include "report/Writer.h"
#include "text/Line.h"
#include "text/Names.h"

namespace Findings {
namespace {

using Writer::Whole;

// A polynomial's terms, 1 + x^p + ..., where they are few enough to read.
constexpr std::size_t kTermsShown = 16;

}  // namespace

std::uint64_t LargestOrderOf(const Identify::Identification& id) {
  // Both sides are unsigned, so where half the bits is less than kFromHalf the subtraction would
  // wrap to a huge order; 0 is given instead.
  return id.linearBits / 2 < Identify::kFromHalf ? 0 : id.linearBits / 2 - Identify::kFromHalf;
}

std::string Polynomial(const Linear::Recurrence& r) {
  std::size_t terms = 0;
  // Each set bit of the polynomial's words is one term, so the population counts add up to the
  // number of terms.
  for (std::uint64_t w : r.polynomial) terms += static_cast<std::size_t>(std::popcount(w));
  // A lone term with an order above 0 is no usable polynomial. With no term at all, the unsigned
  // terms - 1 wraps to the largest value and is refused by the same test as too many. 17 set bits
  // still pass, since 16 > 16 is false; 18 do not.
  if ((terms == 1 && r.order > 0) || terms - 1 > kTermsShown) return "";
  std::string p = "1";
  for (std::uint32_t t : Linear::TapsOf(r)) p += " + x^" + Whole(t);
  return p;
}

namespace {

// The Line is a temporary, so its view must be copied into a string before the statement ends.
std::string Log10Text(double x) { return std::string(Line<32>().Fixed(x, 1).View()); }

// Where a rule of the window given holds from: every word after its
// window, or a later word; found in the last words kept alone, from their
// first at least.
std::string HeldText(const Identify::Identification& id, std::uint64_t from, std::uint32_t window) {
  // This case comes first: where early words were dropped, the rule may have held before the first
  // one kept, so "at least" is all that can be said, even if from equals the window.
  if (id.fromTheKeptOnly) {
    return ", held from word " + Whole(from + 1) + " on at least, the words before it not kept";
  }
  // The first word a rule can foretell has the index window. With a window of 55, from 55 means
  // that no word failed it, while from 60 is told as "held from word 61 on".
  if (from == window) return ", held by every word after its window of " + Whole(window);
  return ", held from word " + Whole(from + 1) + " on";
}

// A rule as --rule writes it, and the generator's name where it is a
// published one.
std::string NamedRule(std::string rule) {
  // The rule's own text is the key of the lookup, so it is looked up before the name is appended
  // to it.
  std::optional<std::string_view> name = Published::NameOf(rule);
  if (name) rule.append(" (").append(*name).append(")");
  return rule;
}

std::string RuleText(const Identify::Identification& id) {
  const RuleSearch::Found& f = *id.rule;
  std::string t = "rule: " + NamedRule(std::string(Rules::NameOf(f.rule).View()));
  // The word at f.from counts as held: of 1000 words with from 55, 945 hold.
  std::uint64_t held = id.words - f.from;
  t += HeldText(id, f.from, f.rule.longLag) + " (" + Whole(held) + " words";
  // For the kind Exact this count is left out; the other kinds allow words that are off the plain
  // result, so they tell how many met it exactly.
  if (f.rule.kind != Rules::Kind::Exact) t += ", " + Whole(f.exactly) + " of them exactly";
  t += "); the next word is " + Whole(f.next);
  // A loose rule leaves the next word open between two values: the one given and its neighbour,
  // above it for Add and below it for the other operations.
  if (f.rule.kind == Rules::Kind::Loose) {
    t += f.rule.op == Rules::Op::Add ? " or one more" : " or one less";
  }
  return t;
}

std::string ModularText(const Identify::Identification& id) {
  const RuleSearch::ModularFound& m = *id.modular;
  std::string t = "rule: " + NamedRule(Modular::NameOf(m.rule));
  t += HeldText(id, m.from, m.rule.longLag);
  return t + " (" + Whole(id.words - m.from) + " words); the next word is " + Whole(m.next);
}

// The bits of a mask, as a run "bits 0 to 1" where they are one.
std::string MaskText(std::uint64_t mask) {
  // The lowest and highest set bits. Mask 6 gives 1 and 2, and its two set bits fill that span, so
  // it reads "bits 1 to 2"; mask 5 gives 0 and 2 with only two bits set, so the mask itself is
  // told. Mask 0 gives 64 and -1, fails the same test and is told as a mask too.
  const int low = std::countr_zero(mask), high = 63 - std::countl_zero(mask);
  if (std::popcount(mask) != high - low + 1) return "the bits of mask " + Whole(mask);
  if (low == high) return "bit " + Whole(static_cast<std::uint64_t>(low));
  return "bits " + Whole(static_cast<std::uint64_t>(low)) + " to " +
         Whole(static_cast<std::uint64_t>(high));
}

std::string LinearRuleText(const Identify::Identification& id) {
  const LinearRule::Found& f = *id.linearRule;
  const std::uint32_t window = Xor::WindowOf(f.rule);
  // Where the mask covers the largest word, the rule foretells whole words, and the text need not
  // name bits.
  const bool whole = f.rule.mask == Xor::LargestWordOf(f.rule);
  std::string t = "rule: " + NamedRule(Xor::NameOf(f.rule)) + ": each word's " +
                  (whole ? "bits" : MaskText(f.rule.mask)) + " the xor of the words' at the " +
                  Whole(f.rule.lags.size()) + " lags of a polynomial of degree " + Whole(f.degree) +
                  " over GF(2)";
  t += HeldText(id, f.from, window) + " (" + Whole(id.words - f.from) + " words); ";
  if (whole) return t + "the next word is " + Whole(f.next);
  // The rule says nothing of the bits outside the mask, so f.next is given as what the masked bits
  // hold and not as the next word.
  return t + "the next word's " + MaskText(f.rule.mask) + " hold " + Whole(f.next);
}

std::string ScrambledText(const Identify::Identification& id) {
  const Unscrambled::Found& f = *id.scrambled;
  std::string t = "rule: " + NamedRule(Scrambled::NameOf(f.rule)) +
                  ": the words unscrambled by the output function " +
                  Scrambled::NameOf(f.rule.out) + " follow " + Scrambled::NameOf(f.rule.inner);
  // A degree of 0 stands for no polynomial to tell, and the phrase is dropped.
  if (f.degree > 0) t += ", of a polynomial of degree " + Whole(f.degree) + " over GF(2)";
  t += HeldText(id, f.from, Scrambled::WindowOf(f.rule));
  return t + " (" + Whole(id.words - f.from) + " words); the next word is " + Whole(f.next);
}

std::string NoRuleText(const Identify::Identification& id) {
  return "rule: none of add, sub, rsub or xor, exact, with a carry or loose, modulo 2^" +
         Whole(id.bits) + ", with lags up to " + Whole(id.longestTried);
}

// Gives no next word, unlike the other rule lines: the rule tells which words come, but not their
// order.
std::string ShuffledText(const Shuffled::Found& s) {
  return "shuffled: the words of " + NamedRule(Modular::NameOf(s.rule)) +
         " in another order: the next of " + Whole(s.followed) + " of " + Whole(Shuffled::kTried) +
         " words tried is among the " + Whole(2 * Shuffled::kAround) +
         " around it, as a shuffle of its words gives (Bays and Durham's); the next word waits on "
         "the shuffle's table, which the words do not tell";
}

// Bits first to last, of one order and polynomial: linear, or of an order
// so far above half that they are not random either (a counter's high
// bit), and whose recurrence the bits are too few to confirm.
std::string BitsText(const Identify::Identification& id, const Identify::Bit& first,
                     const Identify::Bit& last) {
  // Order, chance and polynomial are all taken from first. Alike has matched the order and
  // polynomial over the run, but not log10Chance, so the chance told is the first bit's.
  std::string t = "linear: bit";
  if (first.bit == last.bit) {
    t.append(" ").append(Whole(first.bit)).append(" has");
  } else {
    t.append("s ").append(Whole(first.bit)).append(" to ").append(Whole(last.bit)).append(" have");
  }
  // log10Chance is negated to read as "once in": -12.3 becomes 10^12.3.
  t += " order " + Whole(first.recurrence.order) + " in " + Whole(id.linearBits) +
       " bits (random bits: about " + Whole(id.linearBits / 2) + "; so " +
       (first.linear ? "low" : "high") + " by chance once in 10^" + Log10Text(-first.log10Chance) +
       ")";
  // The recurrence of such a bit is unconfirmed, so its polynomial must not be shown.
  if (first.aboveRandom) return t + ": not random, and too few bits to tell its recurrence";
  std::string p = Polynomial(first.recurrence);
  if (!p.empty()) t += ": " + p;
  return t;
}

// Compares what BitsText tells of a whole run, both flags included, so a random-like bit never
// joins a run of linear ones.
bool Alike(const Identify::Bit& a, const Identify::Bit& b) {
  return a.linear == b.linear && a.aboveRandom == b.aboveRandom &&
         a.recurrence.order == b.recurrence.order &&
         a.recurrence.polynomial == b.recurrence.polynomial;
}

bool RandomLike(const Identify::Bit& b) { return !b.linear && !b.aboveRandom; }

}  // namespace

// The text: what was read, the rule or what was tried, the linear bits
// (neighbours alike on one line) and the count of the rest, and nothing
// found where there is neither.
std::vector<std::string> Text(const std::string& file, const Identify::Identification& id) {
  std::vector<std::string> lines;
  const std::string name = Names::OfFile(file);
  const std::string what = Whole(id.words) + " words of " + Whole(id.bits) +
                           (id.bits == 1 ? " bit from " : " bits from ") + name;
  lines.push_back(id.cut ? "identify: the first " + what + ", which holds more"
                         : "identify: " + what);
  // Every further line would only restate a constant, so the text ends here, without rule or
  // linear bits.
  if (id.constant) {
    lines.push_back("constant: every word is " + Whole(*id.constant) + "; the next word is " +
                    Whole(*id.constant));
    return lines;
  }
  // One rule line at most: where several are set, the first in this order wins, and NoRuleText
  // stands in where none is.
  lines.push_back(id.rule         ? RuleText(id)
                  : id.modular    ? ModularText(id)
                  : id.linearRule ? LinearRuleText(id)
                  : id.scrambled  ? ScrambledText(id)
                                  : NoRuleText(id));
  // Added to the line above, not in place of it, so it may follow the line that says no rule was
  // found.
  if (id.shuffled) lines.push_back(ShuffledText(*id.shuffled));
  std::uint32_t shown = 0;
  for (std::size_t k = 0; k < id.view.size(); ++k) {
    if (RandomLike(id.view[k])) continue;
    // Extends the run while the next bit is like the run's first. With bits 0 and 1 alike and bit
    // 2 random, last becomes 1, one line covers both and shown grows by 2.
    std::size_t last = k;
    while (last + 1 < id.view.size() && Alike(id.view[last + 1], id.view[k])) ++last;
    lines.push_back(BitsText(id, id.view[k], id.view[last]));
    shown += static_cast<std::uint32_t>(last - k + 1);
    // The loop's own increment then moves past the run, so that no bit is told twice.
    k = last;
  }
  // With all bits shown there are no others to speak of; with none shown, the line below may speak
  // instead, so the two never appear together.
  if (shown > 0 && shown < id.bits) {
    lines.push_back("linear: the other " + Whole(id.bits - shown) + " bits have orders of about " +
                    Whole(id.linearBits / 2) + ", as random bits have (orders up to " +
                    Whole(LargestOrderOf(id)) + " told)");
  }
  if (!id.rule && !id.modular && !id.shuffled && !id.scrambled && shown == 0) {
    lines.push_back("identify: nothing found: no rule and no linear bit in " + Whole(id.words) +
                    " words (the linear view: the first " + Whole(id.linearBits) +
                    " bits of each, orders up to " + Whole(LargestOrderOf(id)) + ")");
  }
  return lines;
}

}  // namespace Findings
