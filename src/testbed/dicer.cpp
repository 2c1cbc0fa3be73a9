#include "testbed/dicer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <thread>

#include "config/Cfg.h"
#include "config/Config.h"
#include "generators/RNG.h"
#include "generators/RandLib.h"
#include "logging/Log.h"
#include "logging/SO.h"
#include "platform/Platform.h"
#include "process/IO.h"
#include "process/Lib2.h"
#include "process/Lib3.h"
#include "process/Tmr0.h"
#include "testbed/ChiSquare.h"
#include "testbed/Classes.h"

namespace dicer {
namespace {

constexpr std::uint32_t kDraws = 33554432;  // 2^25
// Values compared at a time, on the stack of each thread.
constexpr std::size_t kBlock = 4096;
// Fewer draws than this per thread do not pay for a thread.
constexpr std::uint64_t kMinChunk = std::uint64_t{1} << 20;
constexpr std::uint32_t kMaxThreads = 64;
constexpr std::uint64_t kNone = ~std::uint64_t{0};

// The part of a run's draws that one thread takes: draws from to
// from + count - 1, counted from 0.
struct Chunk {
  std::uint64_t from;
  std::uint64_t count;
};

std::uint32_t Threads(std::uint64_t draws) {
  std::uint64_t useful = draws / kMinChunk;
  std::uint64_t t = std::min<std::uint64_t>(Platform::ProcessorCount(), useful);
  return static_cast<std::uint32_t>(std::clamp<std::uint64_t>(t, 1, kMaxThreads));
}

Chunk Part(std::uint64_t draws, std::uint32_t t, std::uint32_t c) {
  std::uint64_t from = draws * c / t;
  return Chunk{from, draws * (c + 1) / t - from};
}

// Runs work(c) for every chunk c below t, each on a thread of its own where
// one can be started, else on the calling thread. Signals stay with the
// thread that waits for them: new threads inherit the blocked mask.
template <typename Work>
void InParallel(std::uint32_t t, Work work) {
  std::thread threads[kMaxThreads];
  for (std::uint32_t c = 1; c < t; ++c) {
    try {
      threads[c] = std::thread(work, c);
    } catch (...) {
      // Too few resources for another thread: the chunk runs below.
    }
  }
  work(0);
  for (std::uint32_t c = 1; c < t; ++c) {
    if (threads[c].joinable()) {
      threads[c].join();
    } else {
      work(c);
    }
  }
}

void ExceptionTest() {
  std::uint32_t t = Tmr0::Add(0xFFFFFFFFu, 2);
  IO::WrStr(Types::Of("ExceptionTest: "));
  IO::WrLngHex(t, 1);
  IO::WrLn();
}

// One chunk of the self-test: the reference drawn literally, block by block,
// against the block fill of the generator under test, each from its own
// state at the chunk's first draw.
struct TestPart {
  Chunk chunk;
  RandLib::TState refStart, ref;
  RNG::TState genStart, gen;
  std::uint64_t mismatch;  // the first draw that differs, or kNone
};

void Compare(TestPart& p) {
  std::uint16_t a[kBlock], b[kBlock];
  for (std::uint64_t done = 0; done < p.chunk.count;) {
    std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, p.chunk.count - done));
    RandLib::Draws(p.ref, a, n);
    RNG::Fill(p.gen, b, n);
    if (std::memcmp(a, b, n * sizeof a[0]) != 0) {
      std::size_t k = 0;
      while (a[k] == b[k]) ++k;
      p.mismatch = p.chunk.from + done + k;
      return;
    }
    done += n;
  }
}

[[noreturn]] void NotEqual(std::uint64_t draw) {
  IO::WrStr(Types::Of("RandLibTest: not equal, "));
  IO::WrLngCard(static_cast<std::uint32_t>(draw), 1);
  IO::WrLn();
  RTS::Halt(9);
}

// Each chunk's start comes from a jump ahead, which the end of the chunk
// before it confirms: a wrong jump cannot pass unseen.
[[noreturn]] void Unconfirmed(const char* step, const char* what) {
  char a[96];
  SO::TBuffer b;
  SO::Init(b, a);
  SO::WrStr(b, Types::Text{step, std::strlen(step)});
  SO::WrStr(b, Types::Of(": the jump ahead of "));
  SO::WrStr(b, Types::Text{what, std::strlen(what)});
  SO::WrStr(b, Types::Of(" disagrees with its draws"));
  Lib3::FatalError(Types::Text{a, b.l});
}

void RandLibTest() {
  std::uint32_t t = Threads(kDraws);
  // Off the stack, as in Sample.
  static TestPart parts[kMaxThreads];
  const RandLib::TState ref = RandLib::State();
  const RNG::TState gen = RNG::State();
  InParallel(t, [&ref, &gen, t](std::uint32_t c) {
    TestPart& p = parts[c];
    p.chunk = Part(kDraws, t, c);
    p.refStart = ref;
    RandLib::Skip(p.refStart, p.chunk.from);
    p.genStart = gen;
    RNG::Skip(p.genStart, p.chunk.from);
    p.ref = p.refStart;
    p.gen = p.genStart;
    p.mismatch = kNone;
    Compare(p);
  });
  for (std::uint32_t c = 0; c < t; ++c) {
    if (parts[c].mismatch != kNone) NotEqual(parts[c].mismatch + 1);
    if (c + 1 == t) break;
    if (!(parts[c].ref == parts[c + 1].refStart)) Unconfirmed("RandLibTest", "the reference");
    if (!(parts[c].gen == parts[c + 1].genStart)) Unconfirmed("RandLibTest", "the generator");
  }
  RandLib::SetState(parts[t - 1].ref);
  RNG::SetState(parts[t - 1].gen);
  IO::WrStr(Types::Of("RandLibTest: all equal, "));
  IO::WrLngCard(kDraws, 1);
  IO::WrLn();
}

void Validate(const Config::TDataDesc& c) {
  if (c.rng == 0 || c.rng > 65536) Lib3::FatalError(Types::Of("Invalid value range"));
  if (c.cls == 0 || c.cls >= 256) Lib3::FatalError(Types::Of("Invalid class count"));
  if (c.rng < c.cls) Lib3::FatalError(Types::Of("Class count too large for value range"));
}

// Every class but the last has the width w, the last what remains of the
// range; so there are rng div w classes, one more when w does not divide
// rng, which can be more than were requested.
std::uint32_t Layout(TTable& t, std::uint32_t rng, std::uint32_t w) {
  std::uint32_t rest = rng;
  std::uint32_t k = 0;
  while (w < rest) {
    t.wids[k++] = w;
    rest -= w;
  }
  t.wids[k] = rest;
  return k + 1;
}

struct SamplePart {
  Chunk chunk;
  RNG::TState genStart, gen;
  std::uint32_t prbs[kMaxClasses];
};

void Sample(TTable& t, std::uint32_t cnt) {
  std::uint32_t threads = Threads(cnt);
  // Off the stack: the parts of 64 threads are more than a small address
  // space lets the main thread's stack grow by, which would end the run
  // with a fault instead of its work. Each call sets every field it reads.
  static SamplePart parts[kMaxThreads];
  const RNG::TState gen = RNG::State();
  InParallel(threads, [&gen, cnt, threads](std::uint32_t c) {
    SamplePart& p = parts[c];
    p.chunk = Part(cnt, threads, c);
    p.genStart = gen;
    RNG::Skip(p.genStart, p.chunk.from);
    p.gen = p.genStart;
    std::fill(p.prbs, p.prbs + kMaxClasses, 0);
    Classes::Tally(p.gen, p.chunk.count, p.prbs);
  });
  for (std::uint32_t c = 0; c < threads; ++c) {
    for (std::uint32_t k = 0; k < kMaxClasses; ++k) t.prbs[k] += parts[c].prbs[k];
    if (c + 1 < threads && !(parts[c].gen == parts[c + 1].genStart)) {
      Unconfirmed("Check", "the generator");
    }
  }
  RNG::SetState(parts[threads - 1].gen);
}

double Expected(const TTable& t, std::uint32_t i, std::uint32_t rng, std::uint32_t cnt) {
  return (static_cast<double>(t.wids[i]) / rng) * cnt;
}

void WrRow(const TTable& t, std::uint32_t i, std::uint32_t rng, std::uint32_t cnt) {
  double z = Expected(t, i, rng, cnt);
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

// The chi-square statistic of the table, its degrees of freedom and its
// p-value. Below 5 expected probes in a class the distribution of the
// statistic is only roughly chi-square, which the line then says.
void WrVerdict(SO::TBuffer& b, const TTable& t, std::uint32_t rng, std::uint32_t cnt) {
  if (cnt == 0) {
    SO::WrStr(b, Types::Of("chi-square: no probes, nothing to test"));
    return;
  }
  double x = 0;
  bool sparse = false;
  for (std::uint32_t i = 0; i < t.cls; ++i) {
    double z = Expected(t, i, rng, cnt);
    double d = t.prbs[i] - z;
    x += d * d / z;
    sparse = sparse || z < 5;
  }
  std::uint32_t k = t.cls - 1;
  SO::WrStr(b, Types::Of("chi-square "));
  SO::WrFixLngReal(b, x, 3, 1);
  SO::WrStr(b, Types::Of(", "));
  SO::WrLngCard(b, k, 1);
  SO::WrStr(
      b, k == 1 ? Types::Of(" degree of freedom, p = ") : Types::Of(" degrees of freedom, p = "));
  SO::WrFixLngReal(b, ChiSquare::UpperTail(x, k), 6, 1);
  if (sparse) SO::WrStr(b, Types::Of(" (approximate: a class expects fewer than 5 probes)"));
}

// The verdict goes to the console under the table and into the log.
void Verdict(const TTable& t, std::uint32_t rng, std::uint32_t cnt) {
  char a[128];
  SO::TBuffer b;
  SO::Init(b, a);
  WrVerdict(b, t, rng, cnt);
  Types::Text line{a, b.l};
  IO::WrStr(line);
  IO::WrLn();
  Log::Write(Cfg::midDICER, Log::lvlMsg, line, false);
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
  TTable t;
  Count(t, c.cnt, c.rng, c.cls);
  IO::WrStr(Types::Of("class  count width   expected    error"));
  IO::WrLn();
  for (std::uint32_t i = 0; i < t.cls; ++i) WrRow(t, i, c.rng, c.cnt);
  if (c.chi) Verdict(t, c.rng, c.cnt);
}

void Count(TTable& t, std::uint32_t cnt, std::uint32_t rng, std::uint32_t cls) {
  Lib2::Fill(t, 0);
  std::uint32_t w = rng / cls;
  t.cls = Layout(t, rng, w);
  Classes::Set(rng, w, t.cls);
  Sample(t, cnt);
}

}  // namespace dicer
