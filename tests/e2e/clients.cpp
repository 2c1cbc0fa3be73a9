// Streams of generators that nobody here wrote, for the tests of the rule
// check and the identification: the C library's random() (of its default
// state and of an 8-byte one, rand8), lrand48(), mrand48() and drand48()
// (its double times 2^48, the whole state), and the C++ library's
// ranlux24_base, ranlux48_base, mt19937, mt19937_64, minstd_rand0,
// minstd_rand and knuth_b, each seeded as the command line says and
// written as text lines or as raw little- or big-endian words.
//
// Usage: clients random|rand8|lrand48|mrand48|drand48|ranlux24|ranlux48|
//        mt19937|mt19937_64|minstd_rand0|minstd_rand|knuth_b SEED COUNT
//        text|u32le|u32be|u64le|u64be
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace {

void Put(std::uint64_t v, const std::string& format) {
  if (format == "text") {
    std::printf("%llu\n", static_cast<unsigned long long>(v));
    return;
  }
  int bytes = format[1] == '3' ? 4 : 8;
  bool big = format.back() == 'e' && format[format.size() - 2] == 'b';
  for (int k = 0; k < bytes; ++k) {
    int shift = 8 * (big ? bytes - 1 - k : k);
    std::putchar(static_cast<int>((v >> shift) & 0xFF));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) return 2;
  std::string client = argv[1], format = argv[4];
  unsigned seed = static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10));
  long count = std::strtol(argv[3], nullptr, 10);
  std::ranlux24_base ranlux24(seed);
  std::ranlux48_base ranlux48(seed);
  std::mt19937 mt(seed);
  std::mt19937_64 mt64(seed);
  std::minstd_rand0 minstd0(seed);
  std::minstd_rand minstd(seed);
  std::knuth_b knuth(seed);
  char state8[8];
  if (client == "rand8") {
    initstate(seed, state8, sizeof state8);
  } else {
    srandom(seed);
  }
  srand48(seed);
  for (long k = 0; k < count; ++k) {
    if (client == "random" || client == "rand8") {
      Put(static_cast<std::uint64_t>(random()), format);
    } else if (client == "lrand48") {
      Put(static_cast<std::uint64_t>(lrand48()), format);
    } else if (client == "mrand48") {
      Put(static_cast<std::uint32_t>(mrand48()), format);
    } else if (client == "drand48") {
      Put(static_cast<std::uint64_t>(std::ldexp(drand48(), 48)), format);
    } else if (client == "minstd_rand0") {
      Put(minstd0(), format);
    } else if (client == "minstd_rand") {
      Put(minstd(), format);
    } else if (client == "knuth_b") {
      Put(knuth(), format);
    } else if (client == "ranlux24") {
      Put(ranlux24(), format);
    } else if (client == "ranlux48") {
      Put(ranlux48(), format);
    } else if (client == "mt19937") {
      Put(mt(), format);
    } else if (client == "mt19937_64") {
      Put(mt64(), format);
    } else {
      return 2;
    }
  }
  return 0;
}
