/*
 * Checks the self-test that compares the draws of two generators, and the counting of draws or of
 * a file's words into classes. Self-tests that must fail run in a child, as a disagreement ends
 * the process with status 255; the one that passes returns and is examined in place. Work on 8
 * processors is held against a plainer way to the same result: literal draws, a count on one
 * processor, or the file read as one stream. Where draws are counted, the generator must also end
 * in the same state.
 */
#include "run/TestBed.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "generators/Jump.h"
#include "logging/LogFile.h"
#include "platform/FakePlatform.h"
#include "support/Child.h"
#include "support/Widths.h"

namespace {

namespace LF = LaggedFibonacci;

class TestBedTest : public Child::InTempDir {};

TEST_F(TestBedTest, ADisagreementOfTheGeneratorsStopsWithItsDrawNumber) {
  Child::Outcome r = Child::Run(
      [] {
        TestBed::Generators g;
        LF::Draw(g.tested);  // the generator under test is one draw ahead
        TestBed::SelfTest(g);
      },
      dir);
  EXPECT_EQ(r.out, "ExceptionTest: 1\r\nRandLibTest: not equal, 1\r\n");
  EXPECT_EQ(r.status, 255);
}

// The self-test passes with the reference unseeded and the other generator seeded with 12345. The
// same seed given to the reference starts another sequence, which parts from the first at draw 1.
TEST_F(TestBedTest, AnExplicitlySeededReferenceDiffersAtOnce) {
  Child::Outcome r = Child::Run(
      [] {
        TestBed::Generators g;
        g.reference = Reference::Seeded(12345);
        TestBed::SelfTest(g);
      },
      dir);
  EXPECT_EQ(r.out, "ExceptionTest: 1\r\nRandLibTest: not equal, 1\r\n");
  EXPECT_EQ(r.status, 255);
}

TEST(TestBedSelfTest, BothGeneratorsEndWhereTheDrawsCompareLeaveThem) {
  Fake::Scope fake;
  Fake::SetProcessorCount(8);
  TestBed::Generators g;
  TestBed::SelfTest(g);
  LF::State tested = LF::Seeded(12345);
  LF::Skip(tested, 33554432);
  Reference::State reference = Reference::Unseeded();
  Reference::Skip(reference, 33554432);
  EXPECT_TRUE(g.tested == tested);
  EXPECT_TRUE(g.reference == reference);
  EXPECT_EQ(Fake::Out(), "ExceptionTest: 1\r\nRandLibTest: all equal, 33554432\r\n");
}

// The generator under test with one entry of its ring changed: the first
// draw it spoils is found by drawing both generators literally.
class TestBedFault : public TestBedTest, public ::testing::WithParamInterface<std::uint32_t> {};

TEST_P(TestBedFault, TheFirstDisagreementIsFoundAcrossThreads) {
  LF::State faulty = LF::Seeded(12345);
  // Steps back from next by the parameter, 0 being the entry at next itself. Adding kLength first
  // keeps the unsigned difference from passing below zero, which would spoil the remainder.
  std::uint32_t entry = (faulty.next + Jump::kLength - GetParam()) % Jump::kLength;
  faulty.history[entry] = static_cast<std::uint16_t>(faulty.history[entry] + 1);
  // The search draws from a copy, so that the child still gets the faulty state before its first
  // draw. The count starts at 1, as the self-test numbers its draws.
  LF::State gen = faulty;
  Reference::State ref = Reference::Unseeded();
  std::uint32_t first = 1;
  while (Reference::Draw(ref) == LF::Draw(gen)) ++first;
  Child::Outcome r = Child::Run(
      [&faulty] {
        Fake::SetProcessorCount(8);
        TestBed::Generators g;
        g.tested = faulty;
        TestBed::SelfTest(g);
      },
      dir);
  EXPECT_EQ(r.out, "ExceptionTest: 1\r\nRandLibTest: not equal, " + std::to_string(first) + "\r\n");
  EXPECT_EQ(r.status, 255);
}

// The ring's entries counted from the oldest.
INSTANTIATE_TEST_SUITE_P(Entries, TestBedFault, ::testing::Values(0u, 30u, 31u, 54u));

// A regular file's length tells at once that it holds fewer words than
// asked for: the refusal comes before a read, which would fail here.
TEST_F(TestBedTest, AFileShorterThanTheCountIsRefusedFromItsLength) {
  std::FILE* f = std::fopen(Path("w.bin").c_str(), "wb");
  ASSERT_NE(f, nullptr);
  // Ten bytes are five 16-bit words, one fewer than the probes below.
  std::fwrite("0123456789", 1, 10, f);
  std::fclose(f);
  Child::Outcome r = Child::Run(
      [] {
        LogFile::Open();
        Fake::Fail(Fake::Call::FileRead);
        Options o;
        o.mode = Mode::Input;
        o.file = "w.bin";
        o.probes = 6;
        o.probesGiven = true;
        LF::State g = LF::Seeded(12345);
        TestBed::Check(o, g, Report::SelfTests{});
      },
      dir);
  EXPECT_EQ(r.err, "input: w.bin holds 5 words, fewer than the 6 probes asked for\r\n");
  EXPECT_EQ(r.status, 255);
}

struct CountCase {
  std::uint32_t probes, range, classes;
};

class TestBedCount : public ::testing::TestWithParam<CountCase> {};

// On every path, the scalar one and the vector one, which counts in threes
// up to 18 classes and in pairs up to 32.
TEST_P(TestBedCount, ThreadsCountAsOneThreadAndLeaveTheGeneratorWhereItWould) {
  const CountCase& c = GetParam();
  Fake::Scope fake;
  Widths::Each([&c] {
    const LF::State start = LF::Seeded(12345);
    // Both runs and the literal draws below start from one state, so their end states can be
    // compared.
    LF::State afterOne = start, afterMany = start;
    Fake::SetProcessorCount(1);
    TestBed::ClassTable one = TestBed::Count(afterOne, c.probes, c.range, c.classes);
    Fake::SetProcessorCount(8);
    TestBed::ClassTable many = TestBed::Count(afterMany, c.probes, c.range, c.classes);
    EXPECT_EQ(many.layout.classes, one.layout.classes);
    EXPECT_EQ(std::vector<std::uint32_t>(many.probes, many.probes + many.layout.classes),
              std::vector<std::uint32_t>(one.probes, one.probes + one.layout.classes));
    EXPECT_TRUE(afterMany == afterOne);
    LF::State literal = start;
    std::vector<std::uint32_t> counts(one.layout.classes);
    std::uint32_t w = c.range / c.classes;
    // The width is rounded down, so a remainder adds classes: 65536 / 17 gives 3855, and 17 * 3855
    // is 65535, so the draw 65535 falls in index 17, an eighteenth class. The counts are therefore
    // sized by the table's layout, not by the classes asked for. A case needs classes no greater
    // than range, or the width would be 0.
    for (std::uint32_t k = 0; k < c.probes; ++k) ++counts[LF::Draw(literal) % c.range / w];
    EXPECT_EQ(std::vector<std::uint32_t>(one.probes, one.probes + one.layout.classes), counts);
    EXPECT_TRUE(literal == afterOne);
  });
}

// With range 509 and 255 classes the width is 1, so each value has a class of its own, 509 in all.
INSTANTIATE_TEST_SUITE_P(
    Cases, TestBedCount,
    ::testing::Values(CountCase{8400000, 65536, 17}, CountCase{8400001, 1000, 7},
                      CountCase{3145729, 509, 255}, CountCase{2100000, 65535, 2},
                      CountCase{12345, 10, 3}, CountCase{100003, 10, 10}, CountCase{5000, 1, 1},
                      CountCase{3000001, 65536, 6}, CountCase{3000000, 65536, 1},
                      CountCase{3000007, 65536, 25}, CountCase{2000002, 1000, 30}));

}  // namespace

namespace {

// A file's words counted in parts, on 8 processors, as one stream counts
// them: all of them, the first -n of them cut inside a part, and a file
// that shrinks once the parts have begun to read.
TEST_F(TestBedTest, AFileCountsInPartsAsInOneStream) {
  LF::State g = LF::Seeded(12345);
  std::vector<std::uint16_t> words((std::size_t{8} << 20) + 5);
  LF::Draws(g, words.data(), words.size());
  auto write = [&] {
    std::FILE* f = std::fopen(Path("w.bin").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(words.data(), 2, words.size(), f);
    std::fclose(f);
  };
  // 0 stands for no -n: the whole file. The cut at 9000000 bytes leaves 4500000 words, so a count
  // of 5000001 meets the new end, while 3 * 2^20 words take only 6291456 bytes and are still
  // counted in full.
  for (std::uint32_t probes : {0u, 5000001u, 3u << 20}) {
    for (bool shrinks : {false, true}) {
      std::string outs[2];
      for (std::uint32_t processors : {1u, 8u}) {
        // Written anew for each run, as a run that shrinks the file leaves it cut.
        write();
        Child::Outcome r = Child::Run(
            [=, this] {
              LogFile::Open();
              Fake::SetProcessorCount(processors);
              if (shrinks) {
                // One stream reads with FileRead and the parts with FileReadAt, so the cut is tied
                // to the call that this run makes. It comes at the first one, after the file's
                // full length is known.
                Fake::AtCall(processors == 1 ? Fake::Call::FileRead : Fake::Call::FileReadAt, 1,
                             [this] { std::filesystem::resize_file(Path("w.bin"), 9000000); });
              }
              Options o;
              o.mode = Mode::Input;
              o.file = "w.bin";
              o.range = 1000;
              o.classes = 7;
              o.chiSquare = true;
              o.probes = probes;
              o.probesGiven = probes != 0;
              LF::State g = LF::Seeded(12345);
              TestBed::Check(o, g, Report::SelfTests{});
            },
            dir);
        // Output, errors and status are joined, so that one comparison covers all three; index 0
        // is the single stream, 1 the parts.
        outs[processors == 8] = r.out + r.err + std::to_string(r.status);
      }
      SCOPED_TRACE(std::to_string(probes) + (shrinks ? ", shrinks" : ""));
      EXPECT_EQ(outs[1], outs[0]);
      if (shrinks && probes != 3u << 20) {
        EXPECT_NE(outs[0].find("shrank while it was read, after 9000000 of 16777226 bytes"),
                  std::string::npos)
            << outs[0];
      } else {
        EXPECT_NE(outs[0].find("chi-square"), std::string::npos) << outs[0];
      }
    }
  }
}

}  // namespace
