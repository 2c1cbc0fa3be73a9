// Streams of generators that nobody here wrote, for the tests of the rule
// check and the identification: the C library's random() and the C++
// library's ranlux24_base, ranlux48_base, mt19937 and mt19937_64, each
// seeded as the command line says and written as text lines or as raw
// little- or big-endian words.
//
// Usage: clients random|ranlux24|ranlux48|mt19937|mt19937_64 SEED COUNT
//        text|u32le|u32be|u64le|u64be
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
  srandom(seed);
  for (long k = 0; k < count; ++k) {
    if (client == "random") {
      Put(static_cast<std::uint64_t>(random()), format);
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
