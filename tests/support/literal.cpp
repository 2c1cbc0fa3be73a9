// The run's work written literally, one generator call per value, a
// division per probe and one histogram, as the design describes it; it
// prints the same table. The end-to-end tests hold the run's bytes to it,
// and the whole-run comparison (bench/against-literal.sh) times the run
// against it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

std::uint16_t d[55], history[55];
// The two indices stay 31 apart modulo 55, so each new word is the sum of those drawn 55 and 24
// calls earlier.
std::uint32_t i = 54, j = 23;
std::uint16_t historyPtr = 0, lowerPtr = 0;

void Fill(std::uint16_t (&t)[55], std::uint16_t v) {
  std::uint32_t x = v;
  for (std::uint16_t& e : t) {
    x = x * 0xBB40E62Du + 0x11u;
    e = static_cast<std::uint16_t>(x >> 16);
  }
}

// Overwrites the oldest word with the sum and then steps both indices down, whereas Random steps
// first; both still yield the same sequence from equal tables.
inline std::uint16_t Card(std::uint16_t rng) {
  std::uint16_t s = static_cast<std::uint16_t>(d[i] + d[j]);
  d[i] = s;
  i = i == 0 ? 54 : i - 1;
  j = j == 0 ? 54 : j - 1;
  return rng == 0 ? s : static_cast<std::uint16_t>(s % rng);
}

inline std::uint16_t Random() {
  // Holds only before the first draw: afterwards historyPtr at 0 meets lowerPtr at 24, so the
  // decrement below gives 23.
  if (historyPtr == 0 && lowerPtr == 0) {
    Fill(history, 12345);
    historyPtr = 54;
    lowerPtr = 23;
  } else if (historyPtr == 0) {
    historyPtr = 54;
    --lowerPtr;
  } else {
    --historyPtr;
    lowerPtr = lowerPtr == 0 ? 54 : lowerPtr - 1;
  }
  std::uint16_t s = static_cast<std::uint16_t>(history[historyPtr] + history[lowerPtr]);
  history[historyPtr] = s;
  return s;
}

std::uint32_t Arg(int argc, char** argv, const char* name, std::uint32_t fallback) {
  // Stops one short of argc, so a name without a value after it is ignored; the first match wins.
  for (int k = 1; k + 1 < argc; ++k) {
    if (argv[k][0] == '-' && argv[k][1] == name[0] && argv[k][2] == '\0') {
      return static_cast<std::uint32_t>(std::strtoul(argv[k + 1], nullptr, 10));
    }
  }
  return fallback;
}

}  // namespace

int main(int argc, char** argv) {
  std::uint32_t cnt = Arg(argc, argv, "n", 33554432), rng = Arg(argc, argv, "r", 65536),
                cls = Arg(argc, argv, "c", 17);
  Fill(d, 12345);
  std::printf("ExceptionTest: 1\r\n");
  // These draws advance d, so the histogram continues the stream from here.
  for (std::uint32_t n = 1; n <= 33554432; ++n) {
    if (Random() != Card(0)) {
      std::printf("RandLibTest: not equal, %u\r\n", n);
      return 255;
    }
  }
  std::printf("RandLibTest: all equal, 33554432\r\n");
  std::uint32_t prbs[512] = {}, wids[512] = {};
  std::uint32_t w = rng / cls, k = 0, rest = rng;
  // The last class takes what is left, from 1 to w: 65536 in 17 gives w = 3855, seventeen full
  // classes and an eighteenth of width 1.
  for (; w < rest; rest -= w) wids[k++] = w;
  wids[k] = rest;
  // A range of 65536 becomes 0, which makes Card return the whole word.
  std::uint16_t r = static_cast<std::uint16_t>(rng % 65536);
  for (std::uint32_t n = 0; n < cnt; ++n) ++prbs[Card(r) / w];
  std::printf("class  count width   expected    error\r\n");
  for (std::uint32_t c = 0; c <= k; ++c) {
    double z = static_cast<double>(wids[c]) / rng * cnt;
    std::printf("%3u %8u %5u %10.1f %10.6f\r\n", c, prbs[c], wids[c], z,
                z == 0 ? 0.0 : (prbs[c] - z) / z);
  }
  return 0;
}
