#include "testbed/dicer.h"

#include <cstdint>

#include "config/Cfg.h"
#include "config/Config.h"
#include "generators/RNG.h"
#include "generators/RandLib.h"
#include "logging/Log.h"
#include "process/IO.h"
#include "process/Lib2.h"
#include "process/Lib3.h"
#include "process/Tmr0.h"

namespace dicer {
namespace {

constexpr std::uint32_t kDraws = 33554432;  // 2^25
// Validation admits up to 509 classes in use (range 509 into 255 classes).
constexpr std::uint32_t kMaxClasses = 509;

struct Table {
  std::uint32_t prbs[kMaxClasses];  // probes per class
  std::uint32_t wids[kMaxClasses];  // width of each class
};

void ExceptionTest() {
  std::uint32_t t = Tmr0::Add(0xFFFFFFFFu, 2);
  IO::WrStr(Types::Of("ExceptionTest: "));
  IO::WrLngHex(t, 1);
  IO::WrLn();
}

void RandLibTest() {
  for (std::uint32_t i = 1; i <= kDraws; ++i) {
    std::uint16_t reference = RandLib::RANDOM(0);
    if (RNG::Card(0) != reference) {
      IO::WrStr(Types::Of("RandLibTest: not equal, "));
      IO::WrLngCard(i, 1);
      IO::WrLn();
      RTS::Halt(9);
    }
  }
  IO::WrStr(Types::Of("RandLibTest: all equal, "));
  IO::WrLngCard(kDraws, 1);
  IO::WrLn();
}

void Validate(const Config::TDataDesc& c) {
  if (c.rng == 0 || c.rng > 65536) Lib3::FatalError(Types::Of("Invalid value range"));
  if (c.cls == 0 || c.cls >= 256) Lib3::FatalError(Types::Of("Invalid class count"));
  if (c.rng < c.cls) Lib3::FatalError(Types::Of("Class count too large for value range"));
}

// Classes 0 to cls-2 have width w, the last one what remains of the range.
std::uint32_t Layout(Table& t, std::uint32_t rng, std::uint32_t w) {
  std::uint32_t rest = rng;
  std::uint32_t k = 0;
  while (w < rest) {
    t.wids[k++] = w;
    rest -= w;
  }
  t.wids[k] = rest;
  return k + 1;
}

// x div w as (x * (2^32 div w + 1)) div 2^32, which is exact for every x
// below 2^16 and every w up to 2^16, and cheaper than a division per probe.
void Sample(Table& t, std::uint32_t cnt, std::uint16_t r, std::uint32_t w) {
  const std::uint64_t reciprocal = (std::uint64_t{1} << 32) / w + 1;
  for (std::uint32_t n = 0; n < cnt; ++n) ++t.prbs[(RNG::Card(r) * reciprocal) >> 32];
}

void WrRow(const Table& t, std::uint32_t i, std::uint32_t rng, std::uint32_t cnt) {
  double z = (static_cast<double>(t.wids[i]) / rng) * cnt;
  // With no probes every class expects 0 and holds 0: no error.
  double error = z == 0 ? 0.0 : (t.prbs[i] - z) / z;
  IO::WrCard(i, 3);
  IO::WrChar(' ');
  IO::WrLngCard(t.prbs[i], 8);
  IO::WrChar(' ');
  IO::WrLngCard(t.wids[i], 5);
  IO::WrChar(' ');
  IO::WrFixLngReal(z, 1, 10);
  IO::WrChar(' ');
  IO::WrFixLngReal(error, 6, 10);
  IO::WrLn();
}

void StartUp() {
  Tmr0::Init();
  IO::Init();
  RNG::Init();
  RandLib::Init();
  Config::Init();
  Cfg::Init();
  Log::Init();
  Lib3::Init();
  Lib2::Init();
  Types::Init();
}

}  // namespace

void Main() {
  StartUp();
  Log::Register(Cfg::midDICER, Types::Of("dicer"));
  Test();
  Check();
  Lib3::SetReturnCode(0);
}

void Test() {
  ExceptionTest();
  RandLibTest();
}

void Check() {
  const Config::TDataDesc& c = Config::data;
  Validate(c);
  Table t;
  Lib2::Fill(t, 0);
  std::uint32_t w = c.rng / c.cls;
  std::uint32_t cls = Layout(t, c.rng, w);
  Sample(t, c.cnt, static_cast<std::uint16_t>(c.rng % 65536), w);
  IO::WrStr(Types::Of("class  count width   expected    error"));
  IO::WrLn();
  for (std::uint32_t i = 0; i < cls; ++i) WrRow(t, i, c.rng, c.cnt);
}

}  // namespace dicer
