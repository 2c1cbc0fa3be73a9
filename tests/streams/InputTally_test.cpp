#include "streams/InputTally.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/FakePlatform.h"
#include "support/Child.h"

namespace {

namespace LF = LaggedFibonacci;

class InputTallyTest : public Child::InTempDirAsCurrent {
 protected:
  Fake::Scope fake;
  void Write(const std::vector<std::uint16_t>& words) const {
    std::FILE* f = std::fopen(Path("w.bin").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    if (!words.empty()) std::fwrite(words.data(), 2, words.size(), f);
    std::fclose(f);
  }
};

// The counts, or the refusal, as a line.
std::string Tallied(std::optional<std::uint32_t> probes, std::uint32_t range = 1000,
                    std::uint32_t classes = 7) {
  WordInput input("input", "w.bin");
  Expected<Tally::ClassTable> t = InputTally::Of(input, *Classes::LayOut(range, classes), probes);
  if (t.Refused()) return std::string(t.Why());
  std::string counts = std::to_string(t->probes) + ":";
  for (std::uint32_t k = 0; k < t->layout.classes; ++k) {
    counts.append(" ").append(std::to_string(t->counts[k]));
  }
  return counts;
}

// A regular file's length tells at once that it holds fewer words than
// asked for: the refusal comes before a read, which would fail here.
TEST_F(InputTallyTest, AFileShorterThanTheCountIsRefusedFromItsLength) {
  Write({1, 2, 3, 4, 5});
  Fake::Fail(Fake::Call::FileRead);
  EXPECT_EQ(Tallied(6), "input: w.bin holds 5 words, fewer than the 6 probes asked for");
  EXPECT_EQ(Tallied(std::nullopt).substr(0, 24), "input: cannot read w.bin");
}

TEST_F(InputTallyTest, EveryWordIsAProbeReducedByTheRange) {
  Write({0, 999, 1000, 65535, 142});
  // 65535 mod 1000 is 535; the classes are 142 wide.
  EXPECT_EQ(Tallied(std::nullopt), "5: 2 1 0 1 0 0 0 1");
  EXPECT_EQ(Tallied(2), "2: 1 0 0 0 0 0 0 1");
  Write({});
  EXPECT_EQ(Tallied(std::nullopt), "input: w.bin holds no word");
  EXPECT_EQ(Tallied(0), "0: 0 0 0 0 0 0 0 0");
}

// A file's words counted in parts, on 8 processors, as one stream counts
// them: all of them, the first -n of them cut inside a part, and a file
// that shrinks once the parts have begun to read.
TEST_F(InputTallyTest, AFileCountsInPartsAsInOneStream) {
  LF::State g = LF::Seeded(12345);
  std::vector<std::uint16_t> words((std::size_t{8} << 20) + 5);
  LF::Draws(g, words.data(), words.size());
  for (std::optional<std::uint32_t> probes :
       {std::optional<std::uint32_t>(), std::optional(5000001u), std::optional(3u << 20)}) {
    for (bool shrinks : {false, true}) {
      std::string found[2];
      for (std::uint32_t processors : {1u, 8u}) {
        Write(words);
        Fake::SetProcessorCount(processors);
        if (shrinks) {
          Fake::AtCall(processors == 1 ? Fake::Call::FileRead : Fake::Call::FileReadAt, 1,
                       [this] { std::filesystem::resize_file(Path("w.bin"), 9000000); });
        }
        found[processors == 8] = Tallied(probes);
        Fake::Reset();
      }
      SCOPED_TRACE(std::to_string(probes.value_or(0)) + (shrinks ? ", shrinks" : ""));
      EXPECT_EQ(found[1], found[0]);
      if (shrinks && probes != 3u << 20) {
        EXPECT_EQ(found[0],
                  "input: w.bin shrank while it was read, after 9000000 of 16777226 bytes");
      } else {
        EXPECT_EQ(found[0].substr(0, found[0].find(':')),
                  std::to_string(probes.value_or(static_cast<std::uint32_t>(words.size()))));
      }
    }
  }
}

}  // namespace
