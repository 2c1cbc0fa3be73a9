#include "streams/WordInput.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/FakePlatform.h"
#include "support/Child.h"

namespace {

// The input reads the test's directory through the platform's double,
// which each test leaves as it found it.
class WordInputTest : public Child::InTempDirAsCurrent {
 protected:
  Fake::Scope fake;
  // A file of n words, word k being k modulo 65536.
  void Words(const std::string& name, std::size_t n) const {
    std::string bytes;
    for (std::size_t k = 0; k < n; ++k) {
      bytes += static_cast<char>(k & 0xFF);
      bytes += static_cast<char>(k >> 8 & 0xFF);
    }
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
};

// Reads the whole input in blocks of the given size and tells how many
// words were as written, or why the input was refused.
std::string ReadAll(const char* name, std::size_t block) {
  WordInput input("input", name);
  std::size_t good = 0, k = 0;
  for (std::span<const std::uint16_t> words; !(words = input.Next(block)).empty();) {
    if (words.size() > block) ADD_FAILURE() << words.size() << " words in a block of " << block;
    for (std::uint16_t w : words) good += w == (k++ & 0xFFFF);
  }
  if (!input.Refusal().empty()) {
    if (!input.Next(block).empty()) ADD_FAILURE() << "words after the refusal";
    return std::string(input.Refusal());
  }
  return std::to_string(good) + " of " + std::to_string(input.Words());
}

TEST_F(WordInputTest, GivesEveryWordInAnyBlocks) {
  Words("w.bin", 300001);
  for (std::size_t block : {1u, 7u, 4096u, 300001u}) {
    EXPECT_EQ(ReadAll("w.bin", block), "300001 of 300001") << block;
  }
}

// A read, or a query of the file's length, that fails: the input is
// refused with the reason, never read as shorter than it is.
TEST_F(WordInputTest, AFailedReadIsRefusedWithItsReason) {
  Words("w.bin", 300000);
  for (Fake::Call call :
       {Fake::Call::FileRead, Fake::Call::FileLengthLeft, Fake::Call::FileLength}) {
    Fake::Reset();
    if (call == Fake::Call::FileRead) {
      Fake::FailNth(call, 2, 5);
    } else {
      Fake::Fail(call, 5);
    }
    EXPECT_EQ(ReadAll("w.bin", 4096), "input: cannot read w.bin: error 5")
        << static_cast<int>(call);
  }
}

struct Shrinking {
  const char* name;  // "-": standard input, redirected from the file
  std::uintmax_t to;
  std::string report;
};

// The file is cut while the input reads it: the end comes early, which
// the input tells from the length the file had when it was opened, by as
// little as one word, and where standard input is the file.
TEST_F(WordInputTest, AFileThatShrinksWhileReadIsRefused) {
  const Shrinking cases[] = {
      {"w.bin", 300000, "input: w.bin shrank while it was read, after 300000 of 400000 bytes"},
      {"w.bin", 399998, "input: w.bin shrank while it was read, after 399998 of 400000 bytes"},
#ifndef _WIN32
      // The fake's standard input reopened on the file: under Wine the C
      // library's standard input does not see the file cut.
      {"-", 399998, "input: standard input shrank while it was read, after 399998 of 400000 bytes"},
#endif
  };
  for (const Shrinking& c : cases) {
    Words("w.bin", 200000);
    // A child of its own, as standard input is reopened in it.
    Child::Outcome r = Child::Run(
        [this, &c] {
          bool standardInput = std::string(c.name) == "-";
          if (standardInput && std::freopen("w.bin", "rb", stdin) == nullptr) return;
          Fake::AtCall(Fake::Call::FileRead, 2,
                       [this, &c] { std::filesystem::resize_file(Path("w.bin"), c.to); });
          Fake::Out() += ReadAll(c.name, 4096);
        },
        dir);
    EXPECT_EQ(r.out, c.report);
  }
}

TEST_F(WordInputTest, AFileThatCannotBeOpenedIsNamedWithTheReason) {
  Fake::Fail(Fake::Call::FileOpenRead, 13);
  WordInput input("verify", "locked.bin");
  EXPECT_TRUE(input.Next(10).empty()) << "words of no file";
  EXPECT_EQ(input.Refusal(), "verify: cannot open locked.bin: error 13");
}

// A name too long for a line keeps its start and its end around "...":
// the reason after it is never cut.
TEST_F(WordInputTest, ALongNameIsShortenedNeverTheReason) {
  const std::string name = "/start" + std::string(4000, 'd') + "/words.bin";
  const std::string shown = name.substr(0, 118) + "..." + name.substr(name.size() - 119);
  Fake::Fail(Fake::Call::FileOpenRead, 2);
  WordInput input("input", name);
  EXPECT_EQ(input.Refusal(), "input: cannot open " + shown + ": error 2");
}

// A length the system misstates (a file of /sys says 4096 bytes and holds
// a few) is no shrinking: the file ends where its reads end. One that
// shrinks is still refused.
TEST_F(WordInputTest, ALengthThatReadsNeverReachIsNoShrinking) {
  Words("w.bin", 4);
  Fake::SetLengthBias(4088);
  WordInput input("input", "w.bin");
  EXPECT_EQ(input.LengthInWords(), 2048u) << "4096 bytes, as the system says";
  std::size_t n = 0;
  for (std::span<const std::uint16_t> w; !(w = input.Next(1000)).empty();) n += w.size();
  EXPECT_EQ(n, 4u);
  EXPECT_EQ(input.Refusal(), "");
}

// A modulus above 2^63: its largest word's width is the words' own, and a
// word above it is refused as any other is.
TEST_F(WordInputTest, AModulusAboveTwoToTheSixtyThreeRefusesTheWordsAboveIt) {
  std::ofstream(Path("w.bin"), std::ios::binary)
      << std::string("\x80\0\0\0\0\0\0\0\x80\0\0\0\0\0\0\1", 16);
  WordInput input("verify", "w.bin", WordFormat::U64be, std::uint64_t{1} << 63);
  std::span<const std::uint64_t> words = input.NextOf<std::uint64_t>(10);
  EXPECT_EQ(std::vector<std::uint64_t>(words.begin(), words.end()),
            std::vector<std::uint64_t>{std::uint64_t{1} << 63});
  EXPECT_EQ(input.Refusal(),
            "verify: w.bin word 2: 9223372036854775809 is not a number from 0 to "
            "9223372036854775808");
}

// The call that refuses the input still gives the words before the one it
// refuses, so that a reader meets whatever they hold first; then nothing.
struct FaultCase {
  WordFormat format;
  std::uint64_t largest;
  std::string bytes;
  std::vector<std::uint64_t> given;
  std::string refusal;
};

class WordInputFault : public WordInputTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(WordInputFault, GivesTheWordsBeforeIt) {
  const FaultCase& c = GetParam();
  std::ofstream(Path("w.bin"), std::ios::binary) << c.bytes;
  WordInput input("verify", "w.bin", c.format, c.largest);
  std::span<const std::uint16_t> words = input.Next(1000);
  EXPECT_EQ(std::vector<std::uint64_t>(words.begin(), words.end()), c.given);
  EXPECT_EQ(input.Refusal(), c.refusal);
  EXPECT_TRUE(input.Next(1000).empty());
  EXPECT_EQ(input.Words(), c.given.size());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WordInputFault,
    ::testing::Values(
        FaultCase{WordFormat::U16le,
                  255,
                  std::string("\1\0\2\0\0\1\3\0", 8),
                  {1, 2},
                  "verify: w.bin word 3: 256 is not a number from 0 to 255"},
        FaultCase{WordFormat::U16le,
                  255,
                  std::string("\0\1\3\0", 4),
                  {},
                  "verify: w.bin word 1: 256 is not a number from 0 to 255"},
        FaultCase{WordFormat::Text,
                  65535,
                  "1\n2\nx\n4\n",
                  {1, 2},
                  "verify: w.bin line 3: 'x' is not a number from 0 to 65535"},
        FaultCase{WordFormat::Text,
                  65535,
                  "1\n2\n" + std::string(30, '7') + "\n4\n",
                  {1, 2},
                  "verify: w.bin line 3: '777777777777777777777777...' is not a number from 0 "
                  "to 65535"},
        // A modulus's largest word, no width's: just above it, and above it
        // with the word's top bit set, which a signed compare would miss.
        FaultCase{WordFormat::U16le,
                  32766,
                  std::string("\1\0\xfe\x7f\xff\x7f", 6),
                  {1, 32766},
                  "verify: w.bin word 3: 32767 is not a number from 0 to 32766"},
        FaultCase{WordFormat::U16le,
                  32766,
                  std::string("\1\0\x40\x9c", 4),
                  {1},
                  "verify: w.bin word 2: 40000 is not a number from 0 to 32766"},
        FaultCase{WordFormat::U16be,
                  65534,
                  std::string("\xff\xfe\xff\xff", 4),
                  {65534},
                  "verify: w.bin word 2: 65535 is not a number from 0 to 65534"},
        FaultCase{WordFormat::Text, 65535, "1\n2\n3", {1, 2, 3}, ""},
        // Lines ended by CR LF, of any width, the last without its LF.
        FaultCase{WordFormat::Text, 1023, "1\r\n2\r\n1023\r\n", {1, 2, 1023}, ""},
        FaultCase{WordFormat::Text, 65535, "1\n65535\r", {1, 65535}, ""},
        FaultCase{WordFormat::Text,
                  65535,
                  "1\n09\n",
                  {1},
                  "verify: w.bin line 2: '09' has a leading zero"},
        FaultCase{WordFormat::Text,
                  65535,
                  "1\n2\n65536",
                  {1, 2},
                  "verify: w.bin line 3: '65536' is not a number from 0 to 65535"}));

}  // namespace
