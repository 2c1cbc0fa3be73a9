#include "streams/FileParts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <variant>
#include <vector>

#include "config/Options.h"
#include "generators/LaggedFibonacci.h"
#include "generators/Modular.h"
#include "generators/Rule.h"
#include "platform/FakePlatform.h"
#include "streams/Verify.h"
#include "support/Child.h"
#include "support/RuleStreams.h"
#include "support/Widths.h"

namespace {

namespace LF = LaggedFibonacci;

// A part takes at least 2^20 words; these files split into 8 parts of
// exactly that many with 8 processors, so that the seams lie at known
// words.
constexpr std::uint64_t kPart = std::uint64_t{1} << 20;
constexpr std::uint32_t kParts = 8;

// The files are real, in the test's directory, read through the
// platform's double.
class FilePartsTest : public Child::InTempDirAsCurrent {
 protected:
  Fake::Scope fake;
  // The words, each in `bytes` bytes little-endian, then `odd` bytes more.
  void Write(const std::vector<std::uint64_t>& x, std::size_t bytes, std::size_t odd = 0) const {
    std::string s(x.size() * bytes + odd, '\x5A');
    for (std::size_t k = 0; k < x.size(); ++k) {
      for (std::size_t b = 0; b < bytes; ++b) s[k * bytes + b] = static_cast<char>(x[k] >> 8 * b);
    }
    std::ofstream(Path("w.bin"), std::ios::binary)
        .write(s.data(), static_cast<std::streamsize>(s.size()));
  }
};

// The generator's draws from its run's seed, which the verification
// without a rule compares with.
std::vector<std::uint64_t> Draws(std::uint64_t n) {
  LF::State g = LF::Seeded(LF::kRunSeed);
  std::vector<std::uint16_t> d(n);
  LF::Draws(g, d.data(), n);
  return {d.begin(), d.end()};
}

Options VerifyOf(WordFormat words, std::optional<AnyRule> rule = std::nullopt) {
  Options o;
  o.mode = Mode::Verify;
  o.file = "w.bin";
  o.words = words;
  o.rule = rule;
  return o;
}

// What a verification found, on as many processors as given, as a line.
std::string VerifiedOn(std::uint32_t processors, const Options& o) {
  Fake::SetProcessorCount(processors);
  Expected<Verify::Verification> found =
      o.rule ? std::visit([&o](const auto& r) { return Verify::AgainstRule(o.file, o.words, r); },
                          *o.rule)
             : Verify::AgainstGenerator(o.file, o.words, LF::Seeded(LF::kRunSeed));
  Fake::SetProcessorCount(1);
  if (found.Refused()) return std::string(found.Why());
  const Verify::Verification& v = *found;
  if (v.equal) return "equal " + std::to_string(v.words);
  return "word " + std::to_string(v.differs) + " of " + std::to_string(v.words) + ": expected " +
         std::to_string(v.expected) + ", read " + std::to_string(v.read);
}

// The file's words as one stream (one processor) and in parts, alike.
void ExpectAlikeInParts(const Options& o, const std::string& found) {
  std::string one = VerifiedOn(1, o);
  EXPECT_EQ(one.substr(0, found.size()), found);
  EXPECT_EQ(VerifiedOn(kParts, o), one);
}

TEST_F(FilePartsTest, PartsAreWholeReadsInFileOrder) {
  Write(std::vector<std::uint64_t>(kParts * kPart + 3), 2);
  WordInput input("verify", "w.bin");
  Fake::SetProcessorCount(1);
  EXPECT_EQ(FileParts::Of(input, std::nullopt).size(), 1u) << "one processor: one stream";
  Fake::SetProcessorCount(kParts + 4);
  for (std::optional<std::uint64_t> most : {std::optional<std::uint64_t>{}, {5 * kPart * 2 + 9}}) {
    const std::vector<FileParts::Range> parts = FileParts::Of(input, most, 2);
    ASSERT_EQ(parts.size(), most ? 5u : kParts) << "as many as have 2^20 words";
    for (std::size_t c = 0; c < parts.size(); ++c) {
      EXPECT_EQ(parts[c].from % WordInput::kReadBytes, 0u);
      if (c + 1 < parts.size()) {
        EXPECT_EQ(parts[c].to, parts[c + 1].from + 2) << "2 bytes past";
      }
    }
    EXPECT_EQ(parts.front().from, 0u);
    EXPECT_EQ(parts.back().to, most) << "the last to the end, whatever it is then";
  }
  WordInput text("verify", "w.bin", WordFormat::Text);
  EXPECT_EQ(FileParts::Of(text, std::nullopt).size(), 1u) << "lines are numbered in one stream";
}

// A word changed at each kind of seam is found where one stream finds
// it, as is the end of a file in half a word, on every path.
TEST_F(FilePartsTest, TheGeneratorsWordsDifferWhereOneStreamFindsIt) {
  const std::vector<std::uint64_t> draws = Draws(kParts * kPart);
  const Options o = VerifyOf(WordFormat::U16le);
  Widths::Each([&] {
    for (std::uint64_t at :
         {kPart * 3, kPart * 3 - 1, kPart * 3 + 54, kPart * kParts - 1, std::uint64_t{0}}) {
      SCOPED_TRACE(at);
      std::vector<std::uint64_t> x = draws;
      x[at] ^= 0x100;
      Write(x, 2);
      ExpectAlikeInParts(o, "word " + std::to_string(at + 1) + " of ");
    }
    Write(draws, 2);
    ExpectAlikeInParts(o, "equal " + std::to_string(kParts * kPart));
    Write(draws, 2, 1);
    ExpectAlikeInParts(o, "verify: w.bin ends in half a word, after 16777217 bytes");
  });
}

// Every width of word, and the carry: a part takes its carry from its
// first word, which the part before checks with the carry it has. A word
// one off there holds with the other carry, which only the part before
// can tell.
TEST_F(FilePartsTest, RulesBreakWhereOneStreamFindsItAtEverySeam) {
  struct Case {
    const char* rule;
    WordFormat words;
    std::size_t bytes;
  };
  // The generator's own rule is the verification's, tested above.
  for (const Case& c : {Case{"add,3,31,31,loose", WordFormat::U32le, 4},
                        Case{"sub,5,12,48,carry", WordFormat::U64le, 8},
                        Case{"add,1,2,32,carry", WordFormat::U32le, 4}}) {
    SCOPED_TRACE(c.rule);
    const Rules::Rule rule = *Rules::Parse(c.rule);
    // Six parts: the last starts at word 5 * 2^20.
    const std::vector<std::uint64_t> x = RuleStreams::Following(rule, 6 * kPart, 17);
    const Options o = VerifyOf(c.words, rule);
    Write(x, c.bytes);
    ExpectAlikeInParts(o, "equal " + std::to_string(x.size()));
    for (std::uint64_t at : {kPart * 5, kPart * 5 - 1, x.size() - 1}) {
      for (std::uint64_t off : {std::uint64_t{1}, Rules::MaskOf(rule)}) {  // +1 and -1
        SCOPED_TRACE(at);
        std::vector<std::uint64_t> changed = x;
        changed[at] = (changed[at] + off) & Rules::MaskOf(rule);
        Write(changed, c.bytes);
        std::string one = VerifiedOn(1, o);
        EXPECT_EQ(VerifiedOn(kParts, o), one);
        // A loose rule holds with one of the two.
        if (rule.kind != Rules::Kind::Loose) {
          EXPECT_EQ(one.substr(0, 5 + std::to_string(at + 1).size()),
                    "word " + std::to_string(at + 1));
        }
      }
    }
  }
}

// A rule modulo a number, in parts: a word changed at a seam, and one not
// below the modulus, are found where one stream finds them.
TEST_F(FilePartsTest, AModularRuleBreaksWhereOneStreamFindsIt) {
  for (const char* text : {"lcg,16807,0,mod2^31-1", "sub,5,17,mod2^31-1"}) {
    SCOPED_TRACE(text);
    const Modular::Rule rule = *Modular::Parse(text);
    std::vector<std::uint64_t> x;
    for (std::uint64_t k = 0; k < 6 * kPart; ++k) {
      x.push_back(k < rule.longLag ? k * 7919 + 1 : Modular::ValueAt(rule, x.data(), k));
    }
    const Options o = VerifyOf(WordFormat::U32le, rule);
    Write(x, 4);
    ExpectAlikeInParts(o, "equal " + std::to_string(x.size()));
    for (std::uint64_t at : {kPart * 5, kPart * 5 - 1, kPart * 5 + 16}) {
      SCOPED_TRACE(at);
      for (std::uint64_t to : {x[at] ^ 1, rule.largest + 1}) {
        std::vector<std::uint64_t> changed = x;
        changed[at] = to;
        Write(changed, 4);
        ExpectAlikeInParts(o, to > rule.largest
                                  ? "verify: w.bin word " + std::to_string(at + 1) + ": "
                                  : "word " + std::to_string(at + 1) + " of ");
      }
    }
  }
}

// A multiply-with-carry part takes its carry from its first word, which
// only the part before can hold to the rule: a word changed there is
// found there, as one stream finds it, and not at the word after it.
TEST_F(FilePartsTest, AMultiplyWithCarryPartsFirstWordIsHeldByThePartBefore) {
  const Modular::Rule rule = *Modular::Parse("mwc,698769069,1,base2^32");
  std::vector<std::uint64_t> x{12345};
  for (std::uint64_t k = 1, carry = 678; k < 6 * kPart; ++k) {
    const std::uint64_t t = rule.a[0] * x.back() + carry;
    x.push_back(t & 0xFFFFFFFF);
    carry = t >> 32;
  }
  const Options o = VerifyOf(WordFormat::U32le, rule);
  for (std::uint64_t at : {kPart * 5, kPart * 3, kPart * 5 + 1}) {
    SCOPED_TRACE(at);
    std::vector<std::uint64_t> changed = x;
    changed[at] ^= 1;
    Write(changed, 4);
    ExpectAlikeInParts(o, "word " + std::to_string(at + 1) + " of ");
  }
}

// The file shrinks once the parts have begun: the part where it now ends
// tells it, as one stream tells it, and the parts after it count for
// nothing.
TEST_F(FilePartsTest, AFileThatShrinksWhileReadIsRefusedAtItsNewEnd) {
  Write(Draws(kParts * kPart), 2);
  const std::uint64_t end = (kPart * 5 + 1000) * 2;
  auto shrink = [this] { std::filesystem::resize_file(Path("w.bin"), end); };
  const std::string refusal =
      "verify: w.bin shrank while it was read, after " + std::to_string(end) + " of 16777216 bytes";
  Fake::AtCall(Fake::Call::FileRead, 1, shrink);
  EXPECT_EQ(VerifiedOn(1, VerifyOf(WordFormat::U16le)), refusal);
  Write(Draws(kParts * kPart), 2);
  Fake::AtCall(Fake::Call::FileReadAt, 1, shrink);
  EXPECT_EQ(VerifiedOn(kParts, VerifyOf(WordFormat::U16le)), refusal);
}

// A part that cannot read refuses the file with the reason, as one
// stream does.
TEST_F(FilePartsTest, APartThatCannotReadRefusesTheFile) {
  Write(Draws(kParts * kPart), 2);
  Fake::Fail(Fake::Call::FileReadAt, 5);
  EXPECT_EQ(VerifiedOn(kParts, VerifyOf(WordFormat::U16le)), "verify: cannot read w.bin: error 5");
}

// A difference and a word too wide for the rule: whichever comes first in
// the file decides, in one read, across parts and in one stream alike; a
// word too wide among the first R, which the rule never checks, refuses
// the file as any other does, with no difference after it.
TEST_F(FilePartsTest, TheFirstFaultInFileOrderDecides) {
  const Rules::Rule rule = *Rules::Parse("add,3,31,31,loose");
  const std::vector<std::uint64_t> x = RuleStreams::Following(rule, 6 * kPart, 5);
  const Options o = VerifyOf(WordFormat::U32le, rule);
  const std::uint64_t wide = std::uint64_t{1} << 31;
  struct Case {
    std::uint64_t differs, refused;  // words counted from 0
  };
  for (const Case& c : {Case{30000, 40000}, Case{40000, 30000}, Case{kPart + 7, kPart * 4 + 9},
                        Case{kPart * 4 + 9, kPart + 7}, Case{kPart * 5 - 1, kPart * 5},
                        Case{30000, 5}, Case{31, 31}, Case{6 * kPart, 5}}) {
    SCOPED_TRACE(std::to_string(c.differs) + " " + std::to_string(c.refused));
    std::vector<std::uint64_t> changed = x;
    if (c.differs < changed.size()) {
      changed[c.differs] = (changed[c.differs] + 5) & Rules::MaskOf(rule);
    }
    changed[c.refused] |= wide;
    Write(changed, 4);
    const std::string found =
        c.differs < c.refused
            ? "word " + std::to_string(c.differs + 1) + " of " + std::to_string(c.differs + 1)
            : "verify: w.bin word " + std::to_string(c.refused + 1) + ": " +
                  std::to_string(changed[c.refused]) + " is not a number from 0 to 2147483647";
    ExpectAlikeInParts(o, found);
  }
}

// A part ends before its next read once something was found before its
// first word, and goes on where what was found lies in it or after it.
TEST_F(FilePartsTest, APartEndsOnceSomethingIsFoundBeforeIt) {
  Write(Draws(kParts * kPart), 2);
  WordInput whole("verify", "w.bin");
  Fake::SetProcessorCount(kParts);
  const std::vector<FileParts::Range> parts = FileParts::Of(whole, std::nullopt);
  ASSERT_EQ(parts.size(), kParts);
  Parallel::Earliest earliest;
  std::vector<std::unique_ptr<WordInput>> inputs = FileParts::Inputs(whole, parts, earliest);
  EXPECT_FALSE(inputs[3]->Next(1000).empty());
  earliest.Found(kPart * 2 + 5);
  EXPECT_FALSE(inputs[2]->Next(1000).empty()) << "what was found lies in part 2";
  const int reads = Fake::Calls(Fake::Call::FileReadAt);
  EXPECT_FALSE(inputs[3]->Next(1000).empty()) << "the words of its read before";
  std::size_t more = 0;
  for (std::span<const std::uint16_t> w; !(w = inputs[3]->Next(1 << 20)).empty();) more += w.size();
  EXPECT_LT(more, WordInput::kReadBytes / 2);
  EXPECT_TRUE(inputs[5]->Next(1000).empty());
  EXPECT_EQ(Fake::Calls(Fake::Call::FileReadAt), reads) << "no read after it was found";
  EXPECT_EQ(inputs[3]->Refusal(), "") << "ended, not refused";
  EXPECT_EQ(inputs[5]->Refusal(), "");
}

}  // namespace
