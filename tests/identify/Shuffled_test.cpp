#include "identify/Shuffled.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <vector>

namespace {

// minstd's words through a table of Bays and Durham's: each word given is
// the table's entry that the word before chooses, and the generator's next
// takes its place.
std::vector<std::uint64_t> Shuffle(std::uint64_t a, std::size_t table, std::size_t n) {
  const std::uint64_t m = 2147483647;
  std::uint64_t x = 1;
  auto next = [&] { return x = a * x % m; };
  std::vector<std::uint64_t> t(table), out;
  for (std::uint64_t& e : t) e = next();
  std::uint64_t y = next();
  while (out.size() < n) {
    const std::size_t j = static_cast<std::size_t>(y * table / m);
    y = t[j];
    t[j] = next();
    out.push_back(y);
  }
  return out;
}

TEST(ShuffledTest, APublishedGeneratorsWordsInAnotherOrderAreNamed) {
  for (std::size_t table : {32u, 256u}) {
    std::optional<Shuffled::Found> f = Shuffled::Search(Shuffle(16807, table, 20000));
    ASSERT_TRUE(f) << table;
    EXPECT_EQ(Modular::NameOf(f->rule), "lcg,16807,0,mod2^31-1");
    EXPECT_GE(f->followed, Shuffled::kTried * 9 / 10);
  }
  EXPECT_FALSE(Shuffled::Search(Shuffle(16807, 32, 4000))) << "too few words to try";
  // A multiplier of no table, and random words, are none.
  EXPECT_FALSE(Shuffled::Search(Shuffle(16808, 32, 20000)));
  std::mt19937_64 random(3);
  std::vector<std::uint64_t> noise(20000);
  for (std::uint64_t& w : noise) w = random() % 2147483647;
  EXPECT_FALSE(Shuffled::Search(noise));
}

}  // namespace
