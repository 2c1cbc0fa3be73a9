// The generator's words for other programs, as a user runs them: --emit
// writes them, --verify compares another implementation's with them, and
// --input checks a file's words in place of the generator's; on POSIX
// systems also the test suites that read them from a pipe.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/Expected.h"
#include "support/Child.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#endif

namespace {

class WordsRun : public Child::InTempDir {
 protected:
  // The bytes that --emit -n writes, after the self-tests' lines on
  // standard error.
  std::string Emitted(std::uint64_t words) {
    Child::Outcome r = Child::Program({"--emit", "-n", std::to_string(words)}, dir);
    EXPECT_EQ(r.err, Expected::kSelfTests);
    EXPECT_EQ(r.status, 0);
    return r.out;
  }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  std::string Log() const { return Child::ReadFile(Path("dicer.log")); }
};

std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s += static_cast<char>(b);
  return s;
}

unsigned WordAt(const std::string& bytes, std::size_t k) {
  return static_cast<unsigned char>(bytes[2 * k]) | static_cast<unsigned char>(bytes[2 * k + 1])
                                                        << 8;
}

// The system's own words: on Windows those of Wine, under which the tests
// run.
#ifdef _WIN32
const std::string kMissing = "File not found.";
const std::string kFolder = "cannot open folder: Access denied.";
#else
const std::string kMissing = "No such file or directory";
const std::string kFolder = "cannot read folder: Is a directory";
#endif

TEST_F(WordsRun, EmitWritesTheSequenceFromItsFirstDrawLittleEndian) {
  std::string words = Emitted(70000);
  ASSERT_EQ(words.size(), 140000u);
  EXPECT_EQ((std::vector<unsigned>{WordAt(words, 0), WordAt(words, 1), WordAt(words, 2)}),
            (std::vector<unsigned>{8683, 32068, 5458}));
  EXPECT_NE(Log().find(" dicer    M emit: 70000 words written\r\n"), std::string::npos) << Log();
  EXPECT_TRUE(Log().ends_with(" Log      M DoneModule rc 0\r\n"));
  EXPECT_NE(Log().find(" Config   M   emt 1\r\n"), std::string::npos);
  EXPECT_EQ(Emitted(0), "");
}

TEST_F(WordsRun, WithVerboseTheDisplayGoesToStandardErrorAndTheWordsAlone) {
  Child::Outcome r = Child::Program({"-v", "--emit", "-n", "3"}, dir);
  EXPECT_EQ(r.out.size(), 6u);
  EXPECT_NE(r.err.find("M Config   cnt 3\r\nM Config   rng 65536\r\n"), std::string::npos) << r.err;
  EXPECT_TRUE(r.err.ends_with(Expected::kSelfTests)) << r.err;
}

TEST_F(WordsRun, WhatEmitWritesVerifiesAllEqualFromAFileAndFromStandardInput) {
  Write("words.bin", Emitted(100000));
  Child::Outcome r = Child::Program({"--verify", "words.bin"}, dir);
  EXPECT_EQ(r.out, Expected::kSelfTests + "verify: all equal, 100000\r\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(Log().find(" dicer    M verify: all equal, 100000\r\n"), std::string::npos);
  Child::Running piped = Child::StartReading({"--verify", "-"}, dir, Path("words.bin"));
  r = Child::Finish(piped);
  EXPECT_EQ(r.out, Expected::kSelfTests + "verify: all equal, 100000\r\n");
  EXPECT_EQ(r.status, 0);
}

// A start that fails before the options are read (here the log, which is
// a directory) reports on standard error: standard output carries the
// words alone, and none of them, from the first line.
TEST_F(WordsRun, AFailedStartPutsNoTextOnTheStreamOfWords) {
  std::filesystem::create_directory(Path("dicer.log"));
  Child::Outcome r = Child::Program({"--emit", "-n", "4"}, dir);
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(r.err.starts_with("\r\n#RTS: unhandled exception #")) << r.err;
  EXPECT_NE(r.err.find("dicer.log"), std::string::npos) << r.err;
  EXPECT_EQ(r.status, 255);
}

// The words of a run as decimal numbers, one a line.
std::vector<unsigned> Numbers(const std::string& text) {
  std::vector<unsigned> words;
  for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
    words.push_back(static_cast<unsigned>(std::stoul(text.substr(at, end - at))));
  }
  return words;
}

struct Started {
  std::vector<std::string> args;
  std::vector<unsigned> first;
};

class WordsRunStart : public WordsRun, public ::testing::WithParamInterface<Started> {};

// Any seed's sequence from its first draw, and any place of one by a jump:
// the words at 2^40 and at 2^64 - 1 were worked out once by a jump of
// another kind, powers of x modulo x^55 - x^31 - 1 over the integers
// modulo 2^16, from the seeding rule as the manual page states it.
TEST_P(WordsRunStart, EmitsTheWordsOfItsPlace) {
  std::vector<std::string> args{"--emit", "--words", "text", "-n", "5"};
  args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
  Child::Outcome r = Child::Program(args, dir);
  EXPECT_EQ(r.status, 0);
  std::vector<unsigned> words = Numbers(r.out);
  words.resize(GetParam().first.size());
  EXPECT_EQ(words, GetParam().first);
}

INSTANTIATE_TEST_SUITE_P(
    Places, WordsRunStart,
    ::testing::Values(Started{{}, {8683, 32068, 5458}},
                      Started{{"--seed", "0"}, {25678, 38029, 2643, 18483, 15101}},
                      Started{{"--seed", "12345"}, {8683, 32068, 5458}},
                      Started{{"--skip", "1"}, {32068, 5458}},
                      // Where the check of a run without options begins, as the
                      // landed build's stream has it at draw 33554433.
                      Started{{"--skip", "33554432"}, {48423, 21051, 36145, 7650, 1246}},
                      Started{{"--skip", "1099511627776"}, {18030, 53159, 31872, 56827, 359}},
                      Started{{"--skip", "18446744073709551615"}, {21949, 1552, 16400}}));

// A name in any script: UTF-8 in the program, the system's own form
// outside it (UTF-16 on Windows), in its lines as given.
TEST_F(WordsRun, ANameInAnyScriptIsUsed) {
  const std::string name = "\xe6\x97\xa5\xe6\x9c\xac.bin";  // Japan, in Japanese
  std::ofstream(
      std::filesystem::path(dir) / std::filesystem::path(std::u8string(name.begin(), name.end())),
      std::ios::binary)
      << Emitted(10);
  Child::Outcome r = Child::Program({"--verify", name}, dir);
  EXPECT_EQ(r.out, Expected::kSelfTests + "verify: all equal, 10\r\n");
  EXPECT_EQ(r.status, 0);
  r = Child::Program({"--verify", "x" + name}, dir);
  EXPECT_EQ(r.err, "verify: cannot open x" + name + ": " + kMissing + "\r\n");
}

// Text is the numbers as they are written, without leading zeros, one a
// line: every word of a long stream, values of every length among them,
// against the same stream's raw words.
TEST_F(WordsRun, TextIsEachWordInDecimal) {
  EXPECT_EQ(Child::Program({"--emit", "--words", "text", "--seed", "0", "-n", "5"}, dir).out,
            "25678\n38029\n2643\n18483\n15101\n");
  std::string raw = Emitted(200000);
  std::string text = Child::Program({"--emit", "--words", "text", "-n", "200000"}, dir).out;
  std::string expected;
  int lengths[6] = {};
  for (std::size_t k = 0; k < 200000; ++k) {
    std::string line = std::to_string(WordAt(raw, k));
    ++lengths[line.size()];
    expected += line + "\n";
  }
  EXPECT_TRUE(text == expected) << "the text is not the words in decimal";
  for (int digits = 1; digits <= 5; ++digits) EXPECT_GT(lengths[digits], 0) << digits;
}

// The draw is named for any --skip given, 0 too, also in text; the
// display shows the skip given.
TEST_F(WordsRun, ADifferenceNamesItsDrawForAnySkipGiven) {
  Write("w.txt", "8683\n32069\n5458\n");
  Child::Outcome r =
      Child::Program({"-v", "--verify", "w.txt", "--words", "text", "--skip", "0"}, dir);
  EXPECT_TRUE(r.out.ends_with("verify: not equal, 2 (draw 2): expected 32068, read 32069\r\n"))
      << r.out;
  EXPECT_NE(r.out.find("M Config   skp 0\r\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.status, 1);
}

// A name is shown whole up to 240 characters; a longer one keeps its first
// 118 and its last 119 around "...".
TEST_F(WordsRun, ANameIsShownWholeUpTo240Characters) {
  for (std::size_t length : {240u, 241u}) {
    std::string name;
    for (std::size_t k = 0; k < length; ++k) name += static_cast<char>('a' + k % 26);
    Child::Outcome r = Child::Program({"--input", name}, dir);
    std::string shown = length == 240 ? name : name.substr(0, 118) + "..." + name.substr(241 - 119);
    EXPECT_EQ(r.err, "input: cannot open " + shown + ": " + kMissing + "\r\n") << length;
    EXPECT_EQ(r.status, 255);
    EXPECT_NE(Log().find(" dicer    E input: cannot open " + shown + ": " + kMissing + "\r\n"),
              std::string::npos)
        << "the log has the line whole";
  }
}

// The check without --seed continues after the self-test's draws, and
// --skip passes over more of them; the stream starts at draw 1, so the
// check's words are the stream's after 33554432 + N draws.
TEST_F(WordsRun, TheChecksSkipCountsFromItsDefaultPlace) {
  Write("after.bin", Child::Program({"--emit", "-n", "100", "--skip", "33554442"}, dir).out);
  Child::Outcome viaInput = Child::Program({"--input", "after.bin", "-r", "7", "-c", "7"}, dir);
  Child::Outcome check = Child::Program({"-n", "100", "--skip", "10", "-r", "7", "-c", "7"}, dir);
  EXPECT_EQ(check.out, viaInput.out);
  EXPECT_EQ(check.status, 0);
  Child::Outcome seeded = Child::Program(
      {"-n", "100", "--seed", "12345", "--skip", "33554442", "-r", "7", "-c", "7"}, dir);
  EXPECT_EQ(seeded.out, viaInput.out);
}

// Every word format goes round: what --emit writes in it, --verify reads
// as all equal, also after a skip and from another seed.
TEST_F(WordsRun, EveryWordFormatRoundTrips) {
  for (const char* format : {"u16le", "u16be", "text"}) {
    for (const std::vector<std::string>& place :
         {std::vector<std::string>{},
          std::vector<std::string>{"--seed", "7", "--skip", "123457"}}) {
      std::vector<std::string> emit{"--emit", "-n", "70000", "--words", format};
      emit.insert(emit.end(), place.begin(), place.end());
      Write("words", Child::Program(emit, dir).out);
      std::vector<std::string> verify{"--verify", "words", "--words", format};
      verify.insert(verify.end(), place.begin(), place.end());
      Child::Outcome r = Child::Program(verify, dir);
      EXPECT_EQ(r.out, Expected::kSelfTests + "verify: all equal, 70000\r\n") << format;
      EXPECT_EQ(r.status, 0);
    }
  }
  EXPECT_EQ(Child::Program({"--emit", "-n", "2", "--words", "u16be"}, dir).out, "\x21\xeb\x7d\x44");
}

// After a skip the first word that differs is named by its number and by
// its draw in the whole sequence.
TEST_F(WordsRun, AfterASkipADifferenceNamesItsDraw) {
  Write("words", Child::Program({"--emit", "-n", "3", "--skip", "18446744073709551614"}, dir).out);
  Child::Outcome r = Child::Program({"--verify", "words", "--skip", "18446744073709551615"}, dir);
  EXPECT_EQ(r.out, Expected::kSelfTests +
                       "verify: not equal, 1 (draw 18446744073709551616): expected 21949, read "
                       "33370\r\n");
  EXPECT_EQ(r.status, 1);
}

struct TextCase {
  std::string content;
  std::string err;  // after "verify: in.txt "
};

class WordsRunText : public WordsRun, public ::testing::WithParamInterface<TextCase> {};

// A line that is no number from 0 to 65535 ends the run with its number
// and what it held; LF and CR LF both end a line, and the last may lack
// its line end.
TEST_P(WordsRunText, AMalformedLineIsNamed) {
  Write("in.txt", GetParam().content);
  Child::Outcome r = Child::Program({"--verify", "in.txt", "--words", "text"}, dir);
  if (GetParam().err.empty()) {
    EXPECT_EQ(r.out, Expected::kSelfTests + "verify: all equal, 3\r\n");
    EXPECT_EQ(r.status, 0);
    return;
  }
  EXPECT_EQ(r.err, "verify: in.txt " + GetParam().err + "\r\n");
  EXPECT_EQ(r.status, 255);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, WordsRunText,
    ::testing::Values(
        TextCase{"8683\n32068\n5458\n", ""}, TextCase{"8683\r\n32068\r\n5458", ""},
        TextCase{"8683\n32068\n54x8\n", "line 3: '54x8' is not a number from 0 to 65535"},
        TextCase{"8683\n65536\n", "line 2: '65536' is not a number from 0 to 65535"},
        TextCase{"8683\n\n5458\n", "line 2: '' is not a number from 0 to 65535"},
        TextCase{"8683\n 32068\n", "line 2: ' 32068' is not a number from 0 to 65535"},
        TextCase{"8683\n-1\n", "line 2: '-1' is not a number from 0 to 65535"},
        TextCase{"12345678\n5\n", "line 1: '12345678' is not a number from 0 to 65535"},
        TextCase{"8683\n3206:\n", "line 2: '3206:' is not a number from 0 to 65535"},
        TextCase{"8683\n032068\n", "line 2: '032068' has a leading zero"},
        TextCase{"08683\r\n", "line 1: '08683' has a leading zero"},
        TextCase{"8683\n" + std::string(40, '9') + "\n",
                 "line 2: '999999999999999999999999...' is not a number from 0 to "
                 "65535"}));

// One byte changed at word K: the first word that differs is named, as
// the self-test numbers its draws, also across the program's blocks.
TEST_F(WordsRun, AChangedWordIsNamedWithItsNumberAndStatus1) {
  std::string words = Emitted(140000);
  for (std::size_t k : {1u, 65536u, 65537u, 140000u}) {
    std::string changed = words;
    changed[2 * (k - 1) + k % 2] = static_cast<char>(changed[2 * (k - 1) + k % 2] ^ 0x40);
    Write("changed.bin", changed);
    Child::Outcome r = Child::Program({"--verify", "changed.bin"}, dir);
    std::string line = "verify: not equal, " + std::to_string(k) + ": expected " +
                       std::to_string(WordAt(words, k - 1)) + ", read " +
                       std::to_string(WordAt(changed, k - 1));
    EXPECT_EQ(r.out, Expected::kSelfTests + line + "\r\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(Log().find(" dicer    M " + line + "\r\n"), std::string::npos);
  }
}

// A file long enough to be read in parts, one a core, names its first
// difference as one stream of the same bytes does, and the words read up
// to it, wherever the seams of the parts lie on the machine that runs the
// test.
TEST_F(WordsRun, ALargeFileVerifiesInPartsAsInOneStream) {
  constexpr std::size_t kWords = std::size_t{12} << 20;
  std::string words = Emitted(kWords);
  ASSERT_EQ(words.size(), 2 * kWords);
  for (std::size_t k : {std::size_t{1}, std::size_t{65537}, std::size_t{3} << 20,
                        (std::size_t{3} << 20) + 1, (std::size_t{5} << 20) + 77, kWords}) {
    std::string changed = words;
    changed[2 * (k - 1)] = static_cast<char>(changed[2 * (k - 1)] ^ 0x01);
    Write("changed.bin", changed);
    Child::Outcome r = Child::Program({"--verify", "changed.bin", "--format", "csv"}, dir);
    EXPECT_EQ(r.out, "outcome,words,word,draw,expected,read\r\nnot equal," + std::to_string(k) +
                         "," + std::to_string(k) + "," + std::to_string(k) + "," +
                         std::to_string(WordAt(words, k - 1)) + "," +
                         std::to_string(WordAt(changed, k - 1)) + "\r\n")
        << k;
    EXPECT_EQ(r.status, 1);
    Child::Running piped =
        Child::StartReading({"--verify", "-", "--format", "csv"}, dir, Path("changed.bin"));
    EXPECT_EQ(Child::Finish(piped).out, r.out) << k;
  }
  Write("words.bin", words);
  Child::Outcome r = Child::Program({"--verify", "words.bin"}, dir);
  EXPECT_EQ(r.out, Expected::kSelfTests + "verify: all equal, " + std::to_string(kWords) + "\r\n");
}

struct InputCase {
  std::vector<std::string> args;
  std::string content;  // of in.bin, made before the run
  std::string out;      // after the self-tests' lines
  std::string err;
  int status;
};

class WordsRunInput : public WordsRun, public ::testing::WithParamInterface<InputCase> {};

TEST_P(WordsRunInput, EndsWithItsLineAndStatus) {
  const InputCase& c = GetParam();
  Write("in.bin", c.content);
  std::filesystem::create_directory(Path("folder"));
  Child::Outcome r = Child::Program(c.args, dir);
  EXPECT_EQ(r.out, Expected::kSelfTests + c.out);
  EXPECT_EQ(r.err, c.err);
  EXPECT_EQ(r.status, c.status);
  if (!c.err.empty()) {
    EXPECT_NE(Log().find(" dicer    E " + c.err), std::string::npos) << Log();
  }
}

// The table of the words 1 and 7 over range 4 in 4 classes.
const std::string kWordsOneAndSeven =
    Expected::kHeader + Expected::Row(0, 0, 1, "0.5", "-1.000000") +
    Expected::Row(1, 1, 1, "0.5", "1.000000") + Expected::Row(2, 0, 1, "0.5", "-1.000000") +
    Expected::Row(3, 1, 1, "0.5", "1.000000");

INSTANTIATE_TEST_SUITE_P(
    Table, WordsRunInput,
    ::testing::Values(
        InputCase{{"--verify", "in.bin"}, "", "", "verify: in.bin holds no word\r\n", 255},
        InputCase{{"--verify", "in.bin"},
                  Bytes({0xeb, 0x21, 0x44}),
                  "",
                  "verify: in.bin ends in half a word, after 3 bytes\r\n",
                  255},
        InputCase{{"--verify", "in.bin"},
                  Bytes({0xeb, 0x21, 0x45, 0x7d, 0x00}),
                  "verify: not equal, 2: expected 32068, read 32069\r\n",
                  "",
                  1},
        InputCase{{"--verify", "none.bin"},
                  "",
                  "",
                  "verify: cannot open none.bin: " + kMissing + "\r\n",
                  255},
        InputCase{{"--verify", "folder"}, "", "", "verify: " + kFolder + "\r\n", 255},
        InputCase{{"--input", "none.bin"},
                  "",
                  "",
                  "input: cannot open none.bin: " + kMissing + "\r\n",
                  255},
        InputCase{{"--input", "folder"}, "", "", "input: " + kFolder + "\r\n", 255},
        InputCase{{"--input", "in.bin"}, "", "", "input: in.bin holds no word\r\n", 255},
        InputCase{{"--input", "in.bin"},
                  Bytes({1, 0, 2}),
                  "",
                  "input: in.bin ends in half a word, after 3 bytes\r\n",
                  255},
        InputCase{{"--input", "in.bin", "-n", "3"},
                  Bytes({1, 0, 2, 0}),
                  "",
                  "input: in.bin holds 2 words, fewer than the 3 probes asked for\r\n",
                  255},
        // A long line that the first read of 256 KiB cuts and the next
        // ends: its start is shown, and nothing past what was kept of it.
        InputCase{{"--input", "in.bin", "--words", "text"},
                  [] {
                    std::string lines;
                    for (int k = 0; k < 131071; ++k) lines += "1\n";
                    return lines + "0" + std::string(39, '1') + "\n";
                  }(),
                  "",
                  "input: in.bin line 131072: '011111111111111111111111...' is not a number from 0 "
                  "to 65535\r\n",
                  255},
        // One word is a table.
        InputCase{{"--input", "in.bin", "-r", "4", "-c", "2"},
                  Bytes({5, 0}),
                  Expected::kHeader + Expected::Row(0, 1, 2, "0.5", "1.000000") +
                      Expected::Row(1, 0, 2, "0.5", "-1.000000"),
                  "",
                  0},
        InputCase{{"--input", "in.bin", "-n", "3"},
                  Bytes({1, 0}),
                  "",
                  "input: in.bin holds 1 word, fewer than the 3 probes asked for\r\n",
                  255},
        // The first words only: the rest of the input is not read.
        InputCase{{"--input", "in.bin", "-n", "2", "-r", "4", "-c", "4"},
                  Bytes({1, 0, 7, 0, 1}),
                  kWordsOneAndSeven,
                  "",
                  0},
        // Whole words beyond the count asked for are not counted.
        InputCase{{"--input", "in.bin", "-n", "2", "-r", "4", "-c", "4"},
                  Bytes({1, 0, 7, 0, 1, 0}),
                  kWordsOneAndSeven,
                  "",
                  0},
        // The words in the formats --words names: the numbers 1 and 7, as
        // text and big-endian, whose bytes read little-endian would fall
        // into other classes.
        InputCase{{"--input", "in.bin", "--words", "text", "-r", "4", "-c", "4"},
                  "1\r\n7",
                  kWordsOneAndSeven,
                  "",
                  0},
        InputCase{{"--input", "in.bin", "--words", "u16be", "-r", "4", "-c", "4"},
                  Bytes({0, 1, 0, 7}),
                  kWordsOneAndSeven,
                  "",
                  0},
        // Held to a rule: words no more than the window, a word wider than
        // the rule (raw, or a line), and a word that breaks it, counted
        // from the file's first.
        InputCase{{"--verify", "in.bin", "--rule", "add,1,2,8"},
                  Bytes({1, 0, 2, 0}),
                  "",
                  "verify: in.bin holds 2 words, and the rule add,1,2,8 needs 3\r\n",
                  255},
        InputCase{{"--verify", "in.bin", "--rule", "add,1,2,8"},
                  Bytes({1, 0, 2, 0, 3, 0, 5, 1}),
                  "",
                  "verify: in.bin word 4: 261 is not a number from 0 to 255\r\n",
                  255},
        InputCase{{"--verify", "in.bin", "--rule", "xor,1,2,31", "--words", "text"},
                  "1\n2\n3\n2147483648\n",
                  "",
                  "verify: in.bin line 4: '2147483648' is not a number from 0 to 2147483647\r\n",
                  255},
        InputCase{{"--verify", "in.bin", "--rule", "add,1,2,8"},
                  Bytes({1, 0, 2, 0, 3, 0, 5, 0, 9, 0}),
                  "verify: not equal, 5: expected 8, read 9\r\n",
                  "",
                  1},
        InputCase{{"--verify", "in.bin", "--rule", "sub,1,2,64,carry", "--words", "u64be"},
                  Bytes({0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 4}),
                  "verify: all equal, 3\r\n",
                  "",
                  0},
        InputCase{{"--verify", "in.bin", "--rule", "add,1,2,32", "--words", "u32le"},
                  Bytes({1, 0, 0, 0, 2, 0, 0, 0, 3, 0}),
                  "",
                  "verify: in.bin ends in part of a word, after 10 bytes\r\n",
                  255},
        // An identification's input that cannot be read, or too short.
        InputCase{{"--identify", "none.bin"},
                  "",
                  "",
                  "identify: cannot open none.bin: " + kMissing + "\r\n",
                  255},
        InputCase{{"--identify", "in.bin", "--words", "u64le"},
                  std::string(8 * 999, '\x07'),
                  "",
                  "identify: in.bin holds 999 words; at least 1000 are needed to decide\r\n",
                  255},
        InputCase{{"--identify", "in.bin", "-n", "999"},
                  std::string(2 * 5000, '\x07'),
                  "",
                  "identify: -n 999 is fewer than the 1000 words needed to decide\r\n",
                  255},
        // No probe asked for is a table of none, not an empty input.
        InputCase{{"--input", "in.bin", "-n", "0", "-r", "2", "-c", "2"},
                  "",
                  Expected::kHeader + Expected::Row(0, 0, 1, "0.0", "0.000000") +
                      Expected::Row(1, 0, 1, "0.0", "0.000000"),
                  "",
                  0}));

// The check continues the sequence after the self-test's 33554432 draws:
// the words that follow them, fed in, give the default run's table.
TEST_F(WordsRun, TheWordsAfterTheSelfTestsGiveTheDefaultRunsTable) {
  Write("words.bin", Emitted(67108864).substr(67108864));
  Child::Outcome r = Child::Program({"--input", "words.bin"}, dir);
  EXPECT_EQ(r.out, Expected::kSelfTests + Expected::kDefaultTable);
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(Log().find(" Config   M   inp 'words.bin'\r\n"), std::string::npos);
  EXPECT_NE(Log().find(" Config   M   cnt all\r\n"), std::string::npos);
  Child::Running piped = Child::StartReading({"--input", "-", "-s"}, dir, Path("words.bin"));
  r = Child::Finish(piped);
  EXPECT_TRUE(r.out.starts_with(Expected::kSelfTests + Expected::kDefaultTable)) << r.out;
  EXPECT_TRUE(r.out.ends_with("degrees of freedom, p = 0.677487\r\n")) << r.out;
}

#ifndef _WIN32

// A reader of text that goes: the log counts the lines that the pipe of 4
// KiB took, which are the lines read and at most those of two pipefuls
// more (the one in the pipe and the one in flight).
TEST_F(WordsRun, AStreamOfTextCountsTheLinesThePipeTook) {
  std::string stream = Child::Program({"--emit", "--words", "text", "-n", "100000"}, dir).out;
  Child::Running run = Child::Fork(
      [] {
        if (fcntl(STDOUT_FILENO, F_SETPIPE_SZ, 4096) < 0) _exit(121);
        Child::Exec({"--emit", "--words", "text"});
      },
      dir);
  ASSERT_TRUE(Child::WaitForOutputSize(run, 20000, 20000));
  close(run.out);
  run.out = -1;
  std::string read = run.outText;
  Child::Outcome r = Child::Finish(run, 20000);
  EXPECT_EQ(r.status, 0);
  ASSERT_TRUE(stream.starts_with(read));
  auto lines = [](std::string_view s) { return std::count(s.begin(), s.end(), '\n'); };
  std::string log = Log();
  std::size_t at = log.rfind(" M emit: ");
  ASSERT_NE(at, std::string::npos) << log;
  long long taken = std::stoll(log.substr(at + 9));
  EXPECT_GE(taken, lines(read));
  EXPECT_LE(taken, lines(read) + lines(std::string_view(stream).substr(read.size(), 2 * 4096)));
}

// A stream that fills its disk (here /dev/full) ends with the failure, and
// the log still tells how many words were written.
TEST_F(WordsRun, AStreamThatFillsItsDiskLogsTheWordsWritten) {
  Child::Running run = Child::Fork(
      [] {
        int full = open("/dev/full", O_WRONLY);
        if (full < 0 || dup2(full, STDOUT_FILENO) < 0) _exit(127);
        Child::Exec({"--emit"});
      },
      dir);
  Child::Outcome r = Child::Finish(run, 20000);
  EXPECT_EQ(r.status, 255);
  EXPECT_NE(r.err.find("#RTS: unhandled exception #28: write standard output: "), std::string::npos)
      << r.err;
  EXPECT_NE(Log().find(" dicer    E emit: 0 words written, then standard output failed\r\n"),
            std::string::npos)
      << Log();
}

// A reader that stops reading is the normal end of an endless stream.
TEST_F(WordsRun, AnEndlessStreamEndsWhenItsReaderStopsReading) {
  Child::Running run = Child::Start({"--emit"}, dir);
  // The first words, within a bound: words of another order would never
  // hold them, and an endless stream is not to be read until a timeout.
  ASSERT_TRUE(Child::WaitForOutputSize(run, 4, 20000));
  EXPECT_TRUE(run.outText.starts_with("\xeb\x21\x44\x7d"));
  close(run.out);
  run.out = -1;
  Child::Outcome r = Child::Finish(run);
  EXPECT_EQ(r.err, Expected::kSelfTests);
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(Log().find(" words written, then the reader stopped reading\r\n"), std::string::npos)
      << Log();
  EXPECT_TRUE(Log().ends_with(" Log      M DoneModule rc 0\r\n"));
}

TEST_F(WordsRun, AFifoThatClosesAtOnceIsAnEmptyInput) {
  for (const char* option : {"--verify", "--input"}) {
    std::filesystem::remove(Path("fifo"));
    ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
    Child::Running run = Child::Start({option, "fifo"}, dir);
    int writer = Child::OpenFifoWriter(Path("fifo"));
    EXPECT_GE(writer, 0) << "the run never opened the FIFO";
    if (writer >= 0) close(writer);
    Child::Outcome r = Child::Finish(run, 10000);
    EXPECT_EQ(r.out, Expected::kSelfTests);
    EXPECT_EQ(r.err, std::string(option).substr(2) + ": fifo holds no word\r\n");
    EXPECT_EQ(r.status, 255);
  }
}

// A file of 2^32 words is one more than a check counts: it is refused
// from its length, before a word of it is read.
TEST_F(WordsRun, AnInputOfMoreWordsThanACheckCountsIsRefused) {
  Write("big.bin", "");
  std::filesystem::resize_file(Path("big.bin"), std::uintmax_t{2} << 32);
  Child::Outcome r = Child::Program({"--input", "big.bin"}, dir, 20000);
  EXPECT_EQ(r.out, Expected::kSelfTests);
  EXPECT_EQ(r.err, "input: big.bin holds more than 4294967295 words\r\n");
  EXPECT_EQ(r.status, 255);
}

// Bytes in the pipe that nobody has read yet.
int Unread(int fd) {
  int n = 0;
  return ioctl(fd, FIONREAD, &n) == 0 ? n : -1;
}

// The words of a run whose standard output is a terminal, and what reached
// the terminal.
Child::Outcome OnATerminal(const std::vector<std::string>& args, const std::string& dir,
                           std::string& shown) {
  int terminal = posix_openpt(O_RDWR | O_NOCTTY);
  EXPECT_GE(terminal, 0);
  EXPECT_EQ(grantpt(terminal), 0);
  EXPECT_EQ(unlockpt(terminal), 0);
  std::string name = ptsname(terminal);
  Child::Running run = Child::Fork(
      [&] {
        int fd = open(name.c_str(), O_RDWR | O_NOCTTY);
        if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0) _exit(127);
        Child::Exec(args);
      },
      dir);
  Child::Outcome r = Child::Finish(run, 20000);
  fcntl(terminal, F_SETFL, O_NONBLOCK);
  char s[256];
  shown.clear();
  for (ssize_t got; (got = read(terminal, s, sizeof s)) > 0;) shown.append(s, got);
  close(terminal);
  return r;
}

// Raw words would upset a terminal: they are refused there, before any is
// written; text is for people and goes.
TEST_F(WordsRun, RawWordsAreRefusedOnATerminalAndTextIsNot) {
  std::string shown;
  Child::Outcome r = OnATerminal({"--emit"}, dir, shown);
  EXPECT_EQ(r.err, Expected::kSelfTests +
                       "emit: standard output is a terminal; send the words to a file or a pipe, "
                       "or use --words text\r\n");
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(shown, "");
  r = OnATerminal({"--emit", "--words", "text", "-n", "3"}, dir, shown);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(shown, "8683\r\n32068\r\n5458\r\n");  // the terminal ends its lines so
}

// A run whose standard input is a pipe; in[1] is the test's end of it.
Child::Running ReadingAPipe(const std::vector<std::string>& args, const std::string& dir,
                            int (&in)[2]) {
  if (pipe(in) != 0) std::abort();
  Child::Running run = Child::Fork(
      [&args, &in] {
        dup2(in[0], STDIN_FILENO);
        close(in[0]);
        close(in[1]);
        Child::Exec(args);
      },
      dir);
  close(in[0]);
  return run;
}

// The same run on the same bytes, read from a file by name and from a pipe.
Child::Outcome FromPipe(const std::vector<std::string>& args, const std::string& dir,
                        const std::string& file) {
  Child::Running run = Child::Fork(
      [&args, &file] {
        std::string line = "cat '" + file + "' | exec '" + Child::ProgramFile() + "'";
        for (const std::string& a : args) line += " '" + a + "'";
        execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
        _exit(127);
      },
      dir);
  return Child::Finish(run);
}

// A difference and a refusal in one stream: the first in the file decides,
// read from a file or a pipe, in binary words or lines of text.
struct OrderCase {
  std::vector<std::string> args;   // then the file's name
  std::uint64_t differs, refused;  // words counted from 1
  bool text;
};

class WordsRunOrder : public WordsRun, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(WordsRunOrder, TheFirstFaultInTheFileDecides) {
  const OrderCase& c = GetParam();
  constexpr std::uint64_t kWords = 50000;
  // xor,1,2,31, in u32le words or as text.
  std::vector<std::uint64_t> x(kWords);
  x[0] = 0x12345678;
  x[1] = 0x2468ACE;
  for (std::size_t k = 2; k < kWords; ++k) x[k] = x[k - 1] ^ x[k - 2];
  const std::uint64_t expected = x[c.differs - 1];
  x[c.differs - 1] ^= 4;
  std::string bytes;
  for (std::size_t k = 0; k < kWords; ++k) {
    if (c.text) {
      bytes += k + 1 == c.refused ? std::string("7x") : std::to_string(x[k]);
      bytes += '\n';
    } else {
      std::uint64_t w = k + 1 == c.refused ? x[k] | 0x80000000u : x[k];
      for (int b = 0; b < 4; ++b) bytes += static_cast<char>(w >> 8 * b);
    }
  }
  Write("in.bin", bytes);
  std::vector<std::string> args = c.args;
  args.push_back("in.bin");
  const Child::Outcome named = Child::Program(args, dir);
  args.back() = "-";
  const Child::Outcome piped = FromPipe(args, dir, "in.bin");
  for (const auto& [r, name] : {std::pair{named, "in.bin"}, std::pair{piped, "standard input"}}) {
    SCOPED_TRACE(name);
    if (c.differs < c.refused) {
      EXPECT_EQ(r.out, Expected::kSelfTests + "verify: not equal, " + std::to_string(c.differs) +
                           ": expected " + std::to_string(expected) + ", read " +
                           std::to_string(x[c.differs - 1]) + "\r\n");
      EXPECT_EQ(r.status, 1);
    } else {
      std::string why = c.text ? " line " + std::to_string(c.refused) +
                                     ": '7x' is not a number from 0 to 2147483647"
                               : " word " + std::to_string(c.refused) + ": " +
                                     std::to_string(x[c.refused - 1] | 0x80000000u) +
                                     " is not a number from 0 to 2147483647";
      EXPECT_EQ(r.err, "verify: " + std::string(name) + why + "\r\n");
      EXPECT_EQ(r.status, 255);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WordsRunOrder,
    ::testing::Values(
        OrderCase{{"--rule", "xor,1,2,31", "--words", "u32le", "--verify"}, 30001, 40001, false},
        OrderCase{{"--rule", "xor,1,2,31", "--words", "u32le", "--verify"}, 40001, 30001, false},
        OrderCase{{"--rule", "xor,1,2,31", "--words", "text", "--verify"}, 3, 5, true},
        OrderCase{{"--rule", "xor,1,2,31", "--words", "text", "--verify"}, 5, 3, true},
        OrderCase{{"--rule", "xor,1,2,31", "--words", "text", "--verify"}, 40001, 30001, true}));

// Files whose length the system misstates: /sys says 4096 bytes of a line
// of a few, /proc says 0 of one that holds bytes. Each is read to its end
// as a stream is.
TEST_F(WordsRun, AFileWhoseLengthTheSystemMisstatesIsReadAsAStream) {
  const std::string sys = "/sys/devices/system/cpu/kernel_max";
  if (!std::filesystem::exists(sys)) GTEST_SKIP() << sys << " is not on this system";
  Child::Outcome r = Child::Program({"--input", sys, "--words", "text", "-r", "2", "-c", "2"}, dir);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  r = Child::Program({"--input", "/proc/self/maps", "-n", "10", "-r", "2", "-c", "2"}, dir);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
}

// A standard input that is a regular file read from first (a header that
// a script took off) holds the words from where reading stands.
TEST_F(WordsRun, StandardInputOpenedPastItsStartHoldsTheRest) {
  Write("hdr.bin", "HD" + Emitted(1000));
  for (const char* option : {"--verify", "--input"}) {
    Child::Running run = Child::Fork(
        [this, option] {
          int fd = open(Path("hdr.bin").c_str(), O_RDONLY);
          char header[2];
          if (fd < 0 || read(fd, header, 2) != 2 || dup2(fd, STDIN_FILENO) < 0) _exit(127);
          Child::Exec({option, "-"});
        },
        dir);
    Child::Outcome r = Child::Finish(run, 20000);
    EXPECT_TRUE(r.out.starts_with(Expected::kSelfTests)) << r.out;
    EXPECT_EQ(r.err, "") << option;
    EXPECT_EQ(r.status, 0) << option;
  }
}

// A line longer than any number is refused as soon as it is, though
// the line never ends: here a pipe that gives NUL bytes without end.
TEST_F(WordsRun, ALineWithoutEndIsRefusedOnceItIsLongerThanANumber) {
  int in[2];
  Child::Running run = ReadingAPipe({"--verify", "-", "--words", "text"}, dir, in);
  std::signal(SIGPIPE, SIG_IGN);
  ASSERT_EQ(write(in[1], "8683\n32", 7), 7);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (Unread(in[1]) > 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::yield();
  }
  // The run has taken the line's start on its own; then zeros, until it
  // stops reading (or the bound, which the test then fails on).
  static const char zeros[4096] = {};
  ssize_t wrote = 0;
  while ((wrote = write(in[1], zeros, sizeof zeros)) > 0 &&
         std::chrono::steady_clock::now() < deadline) {
  }
  EXPECT_TRUE(wrote < 0 && errno == EPIPE) << "the run read on while the line went on";
  close(in[1]);
  Child::Outcome r = Child::Finish(run, 10000);
  EXPECT_TRUE(r.err.starts_with("verify: standard input line 2: '32??")) << r.err;
  EXPECT_TRUE(r.err.ends_with("...' is not a number from 0 to 65535\r\n")) << r.err;
  EXPECT_EQ(r.status, 255);
}

// Standard input through a pipe, written in pieces of odd sizes, each
// taken by the run before the next is written: words split across two
// reads are put together.
TEST_F(WordsRun, WordsSplitAcrossReadsOfAPipeVerify) {
  std::string words = Emitted(5000);
  int in[2];
  Child::Running run = ReadingAPipe({"--verify", "-"}, dir, in);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (std::size_t at = 0, piece = 1; at < words.size(); at += piece, piece += 2) {
    piece = std::min(piece, words.size() - at);
    ASSERT_EQ(write(in[1], words.data() + at, piece), static_cast<ssize_t>(piece));
    while (Unread(in[1]) > 0 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::yield();
    }
  }
  close(in[1]);
  Child::Outcome r = Child::Finish(run, 20000);
  EXPECT_EQ(r.out, Expected::kSelfTests + "verify: all equal, 5000\r\n");
  EXPECT_EQ(r.status, 0);
}

// The clients themselves, from Debian: a fixed stream gives a fixed report.
std::string Shell(const std::string& pipeline, const std::string& dir) {
  Child::Outcome r = Child::Run(
      [&pipeline] {
        std::string line = Child::ProgramFile();
        line.insert(0, 1, '\'');
        line.append("' ").append(pipeline);
        execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
        _exit(127);
      },
      dir);
  EXPECT_EQ(r.status, 0) << r.err;
  return r.out;
}

// What dicer promises the suites: the stream they read from the pipe is
// every word, to its end, the same as the file of those words. Their own
// figures are theirs, and change with their versions.
TEST_F(WordsRun, EntReadsEveryByteOfTheStreamAsOfTheFile) {
  std::string piped = Shell("--emit -n 1000000 2>/dev/null | ent", dir);
  EXPECT_NE(piped.find("of this 2000000 byte file by "), std::string::npos) << piped;
  std::string filed = Shell("--emit -n 1000000 2>/dev/null > words.bin && ent words.bin", dir);
  EXPECT_EQ(piped, filed);
}

TEST_F(WordsRun, DieharderReadsTheStreamAsTheFile) {
  auto birthdays = [](const std::string& report) {
    std::size_t at = report.find("diehard_birthdays|");
    return at == std::string::npos ? report : report.substr(at, report.find('\n', at) - at);
  };
  std::string piped = Shell("--emit -n 30000000 2>/dev/null | dieharder -g 200 -d 0", dir);
  std::string filed = Shell(
      "--emit -n 30000000 2>/dev/null > words.bin && dieharder -g 201 -f words.bin -d 0", dir);
  EXPECT_NE(birthdays(piped).find("|  PASSED"), std::string::npos) << piped;
  EXPECT_EQ(birthdays(piped), birthdays(filed));
}

#endif

}  // namespace
