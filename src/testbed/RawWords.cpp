#include "testbed/RawWords.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "generators/LaggedFibonacci.h"
#include "logging/LogFile.h"
#include "platform/Platform.h"
#include "process/Console.h"
#include "process/Exit.h"
#include "testbed/WordInput.h"
#include "text/Line.h"

namespace RawWords {
namespace {

// Words drawn and written at a time: few writes, and the block stays in
// the caches between the fill and the write.
constexpr std::size_t kBlock = 64 * 1024;

// The outcome goes to standard output and into the log.
void Tell(std::string_view line) {
  Console::WriteLine(Console::Stream::Out, line);
  LogFile::Write(Module::TestBed, LogFile::Level::Message, line);
}

}  // namespace

void Emit(const Options& o) {
  const bool endless = !o.probesGiven;
  auto block = Exit::NewArray<std::uint16_t>(kBlock, "the words to emit");
  LaggedFibonacci::State g = LaggedFibonacci::Seeded(12345);
  std::uint64_t written = 0;
  bool stopped = false;
  while (endless || written < o.probes) {
    std::size_t n =
        endless ? kBlock
                : static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, o.probes - written));
    LaggedFibonacci::Fill(g, block.get(), n);
    LittleEndian(block.get(), n);
    std::size_t taken = 0;
    int error = Console::WriteData({reinterpret_cast<const char*>(block.get()), 2 * n}, taken);
    written += taken / 2;
    if (error == Platform::kReaderGone) {
      stopped = true;
      break;
    }
    if (error != 0) Exit::Raise(Exit::SystemError(error, "write", "standard output"));
    // Data dropped whole: the exit sequence has taken the console.
    if (taken == 0) break;
  }
  Line<96> line;
  line.Add("emit: ").Number(written).Add(" words written");
  if (stopped) line.Add(", then the reader stopped reading");
  LogFile::Write(Module::TestBed, LogFile::Level::Message, line.View());
}

bool Verify(const Options& o) {
  WordInput input("verify", o.file);
  auto expected = Exit::NewArray<std::uint16_t>(kBlock, "the words to verify");
  LaggedFibonacci::State g = LaggedFibonacci::Seeded(12345);
  Line<512> line;
  for (std::span<const std::uint16_t> read; !(read = input.Next(kBlock)).empty();) {
    LaggedFibonacci::Fill(g, expected.get(), read.size());
    if (std::memcmp(read.data(), expected.get(), read.size_bytes()) == 0) continue;
    std::size_t k = 0;
    while (read[k] == expected[k]) ++k;
    line.Add("verify: not equal, ").Number(input.Words() - read.size() + k + 1);
    Tell(line.Add(": expected ").Number(expected[k]).Add(", read ").Number(read[k]).View());
    return false;
  }
  // No word is no agreement: a producer that failed at its start would pass.
  if (input.Words() == 0) {
    input.Refuse(line.Add("verify: ").Add(input.Name()).Add(" holds no word").View());
  }
  Tell(line.Add("verify: all equal, ").Number(input.Words()).View());
  return true;
}

}  // namespace RawWords
