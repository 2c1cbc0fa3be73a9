#include "report/Report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/Writer.h"

namespace {

// An identification of 3000 words of 16 bits from w.bin, by hand.
Identify::Identification Of() {
  Identify::Identification id{};
  id.words = 3000;
  id.bits = 16;
  id.longestTried = 1279;
  id.linearBits = 3000;
  for (std::uint32_t b = 0; b < 16; ++b) id.view.push_back({b, {1500, {}}, false, false, 0.0});
  return id;
}

Options Named() {
  Options o;
  o.mode = Mode::Identify;
  o.file = "w.bin";
  return o;
}

std::vector<std::string> Text(const Identify::Identification& id) {
  return Report::IdentificationText(Named(), id);
}

// The rule's line: where it holds from, how many words, how many exactly,
// the next word and the direction of a loose one's one off.
TEST(ReportText, TheRulesLineTellsWhatTheSearchFound) {
  struct Case {
    const char* rule;
    std::uint64_t from, exactly, next;
    std::string line;
  };
  for (const Case& c : {
           Case{"add,24,55,16", 55, 2945, 7,
                "rule: add,24,55,16 (dicer's own generator), held by every word after its window "
                "of 55 (2945 words); the next word is 7"},
           Case{"add,24,55,15", 55, 2945, 7,
                "rule: add,24,55,15, held by every word after its window of 55 (2945 words); the "
                "next word is 7"},
           Case{"add,3,31,16,loose", 31, 2000, 9,
                "rule: add,3,31,16,loose, held by every word after its window of 31 (2969 words, "
                "2000 of them exactly); the next word is 9 or one more"},
           Case{"sub,5,17,16,loose", 100, 12, 9,
                "rule: sub,5,17,16,loose, held from word 101 on (2900 words, 12 of them exactly); "
                "the next word is 9 or one less"},
       }) {
    Identify::Identification id = Of();
    id.rule = RuleSearch::Found{*Rules::Parse(c.rule), c.from, c.exactly, c.next};
    EXPECT_EQ(Text(id)[1], c.line);
  }
  // Modulo a number, named where published, and a near miss that is not.
  Identify::Identification id = Of();
  id.modular = RuleSearch::ModularFound{*Modular::Parse("lcg,16807,0,mod2^31-1"), 1, 5};
  EXPECT_EQ(Text(id)[1],
            "rule: lcg,16807,0,mod2^31-1 (minstd, Park and Miller; C++'s minstd_rand0), held by "
            "every word after its window of 1 (2999 words); the next word is 5");
  id.modular = RuleSearch::ModularFound{*Modular::Parse("lcg,16807,1,mod2^31-1"), 1, 5};
  EXPECT_EQ(Text(id)[1],
            "rule: lcg,16807,1,mod2^31-1, held by every word after its window of 1 (2999 words); "
            "the next word is 5");
  // A shuffle: no rule, the generator named on a line of its own, and so
  // something found.
  id.modular.reset();
  id.shuffled = Shuffled::Found{*Modular::Parse("lcg,16807,0,mod2^31-1"), 250};
  const std::vector<std::string> lines = Text(id);
  EXPECT_TRUE(lines[1].starts_with("rule: none of "));
  EXPECT_EQ(
      lines[2],
      "shuffled: the words of lcg,16807,0,mod2^31-1 (minstd, Park and Miller; C++'s "
      "minstd_rand0) in another order: the next of 250 of 256 words tried is among the 4096 "
      "around it, as a shuffle of its words gives (Bays and Durham's); the next word waits on "
      "the shuffle's table, which the words do not tell");
  EXPECT_FALSE(lines.back().starts_with("identify: nothing found"));
}

// The linear bits: alike neighbours on one line, other polynomials apart,
// a polynomial of 16 terms beside its 1 shown and one of 17 not, and the
// count of the
// random ones only where there are some.
// A recurrence of the order given with 1 and the taps as its terms.
Linear::Recurrence WithTaps(std::uint64_t order, const std::vector<std::uint32_t>& taps) {
  Linear::Recurrence r{order, Linear::Bits(order / 64 + 1, 0)};
  r.polynomial[0] = 1;
  for (std::uint32_t t : taps) r.polynomial[t / 64] |= std::uint64_t{1} << (t % 64);
  return r;
}

TEST(ReportText, TheLinearBitsAreShownAsTheirNumbersAre) {
  Identify::Identification id = Of();
  std::vector<std::uint32_t> sixteen(16);
  for (std::uint32_t k = 0; k < 16; ++k) sixteen[k] = k + 1;
  std::vector<std::uint32_t> seventeen = sixteen;
  seventeen.push_back(17);
  id.view[0] = {0, WithTaps(55, {24, 55}), true, false, -870.0};
  id.view[1] = {1, WithTaps(55, {24, 55}), true, false, -870.0};
  id.view[2] = {2, WithTaps(55, {31, 55}), true, false, -870.0};
  id.view[3] = {3, WithTaps(16, sixteen), true, false, -890.0};
  id.view[4] = {4, WithTaps(17, seventeen), true, false, -890.0};
  id.view[5] = {5, WithTaps(2000, {}), false, true, -150.5};
  const std::vector<std::string> lines = Text(id);
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[0], "identify: 3000 words of 16 bits from w.bin");
  EXPECT_EQ(lines[2],
            "linear: bits 0 to 1 have order 55 in 3000 bits (random bits: about 1500; so low by "
            "chance once in 10^870.0): 1 + x^24 + x^55");
  EXPECT_EQ(lines[3].substr(0, 30), "linear: bit 2 has order 55 in ");
  EXPECT_TRUE(lines[4].ends_with("+ x^15 + x^16")) << lines[4];
  EXPECT_TRUE(lines[5].ends_with("once in 10^890.0)")) << lines[5];
  EXPECT_EQ(lines[6],
            "linear: bit 5 has order 2000 in 3000 bits (random bits: about 1500; so high by "
            "chance once in 10^150.5): not random, and too few bits to tell its recurrence");
  EXPECT_EQ(lines[7],
            "linear: the other 10 bits have orders of about 1500, as random bits have (orders up "
            "to 1480 told)");
  for (Identify::Bit& b : id.view) b = {b.bit, WithTaps(55, {24, 55}), true, false, -870.0};
  EXPECT_EQ(Text(id).size(), 3u) << "no line for the other 0 bits";
}

// Nothing found, a constant, and a stream cut by -n, each said so.
TEST(ReportText, NothingAConstantAndACutAreSaidPlainly) {
  Identify::Identification id = Of();
  EXPECT_EQ(Text(id), (std::vector<std::string>{
                          "identify: 3000 words of 16 bits from w.bin",
                          "rule: none of add, sub, rsub or xor, exact, with a carry or loose, "
                          "modulo 2^16, with lags up to 1279",
                          "identify: nothing found: no rule and no linear bit in 3000 words (the "
                          "linear view: the first 3000 bits of each, orders up to 1480)"}));
  id.cut = true;
  EXPECT_EQ(Text(id)[0], "identify: the first 3000 words of 16 bits from w.bin, which holds more");
  id.cut = false;
  id.bits = 1;
  id.constant = 0;
  EXPECT_EQ(Text(id), (std::vector<std::string>{"identify: 3000 words of 1 bit from w.bin",
                                                "constant: every word is 0; the next word is 0"}));
}

// A word's draw in the whole sequence, in decimal, across every carry and
// past 2^64 - 1.
TEST(DrawOf, AddsInDecimalAcrossEveryCarry) {
  struct Case {
    std::uint64_t skip, k;
    const char* draw;
  };
  for (const Case& c :
       {Case{0, 1, "1"}, Case{99, 1, "100"}, Case{999, 1, "1000"}, Case{5, 4, "9"},
        Case{0, 18446744073709551615u, "18446744073709551615"},
        Case{18446744073709551615u, 1, "18446744073709551616"},
        Case{18446744073709551615u, 18446744073709551615u, "36893488147419103230"}}) {
    EXPECT_EQ(Writer::DrawOf(c.skip, c.k).View(), c.draw) << c.skip << " + " << c.k;
  }
}

}  // namespace
