#include "streams/Emit.h"

#include <algorithm>
#include <cassert>
#include <memory>
#include <string_view>

#include "platform/Platform.h"
#include "process/Console.h"
#include "process/Exit.h"

namespace Emit {
namespace {

// Words drawn and written at a time: few calls, and the block stays in
// the caches between the drawing and the writing.
constexpr std::size_t kBlock = 64 * 1024;

// The longest line of text a word takes: "65535" and LF; and the bytes
// that the making of a line writes past its end.
constexpr std::size_t kTextWidth = 6;
constexpr std::size_t kTextSlack = 2;
// Text goes out in writes of whole lines of at most this many bytes,
// which a pipe takes whole or not at all (POSIX's PIPE_BUF is at least
// 512, and 4096 on Linux): a run stopped while a write waits on its
// reader leaves whole lines on the stream, never a number cut short that
// the reader would take for a word.
constexpr std::size_t kTextPiece = 4096;

// The lines of all 65536 words, made once for a stream of text: a word
// then takes one load and one store, where making its digits each time
// takes several times as long.
std::unique_ptr<std::uint64_t[]> Lines() {
  auto lines = Exit::NewArray<std::uint64_t>(65536, "the words to emit");
  for (unsigned v = 0; v < 65536; ++v)
    lines[v] = Words::PackedLineOf(static_cast<std::uint16_t>(v));
  return lines;
}

// The words as lines of text; returns the bytes, and writes up to
// kTextSlack bytes past them.
std::size_t AsText(const std::uint64_t* lines, const std::uint16_t* words, std::size_t n,
                   char* out) {
  char* at = out;
  for (std::size_t k = 0; k < n; ++k) {
    std::uint64_t line = lines[words[k]];
    for (int b = 0; b < 8; ++b) at[b] = static_cast<char>(line >> 8 * b);
    at += line >> 56;
  }
  return static_cast<std::size_t>(at - out);
}

// The whole words among the first bytes of the n words written.
std::uint64_t WordsIn(std::string_view written, std::size_t taken, std::size_t n,
                      WordFormat format) {
  if (taken == written.size()) return n;
  if (!Words::IsText(format)) return taken / Words::BytesOf(format);
  return static_cast<std::uint64_t>(std::count(written.begin(), written.begin() + taken, '\n'));
}

// Lines of text in pieces of whole lines, each its own write, for a
// stream that waits on its reader; the bytes the stream took are counted
// in taken. A piece that is dropped (the exit sequence has the console)
// or not taken whole ends the writing. Into a file or the null device the
// pieces took a third longer than one write of all, and no reader holds
// those.
int WriteLines(std::string_view text, std::size_t& taken) {
  taken = 0;
  while (taken < text.size()) {
    std::string_view rest = text.substr(taken);
    std::size_t end = rest.size();
    if (end > kTextPiece) end = rest.rfind('\n', kTextPiece - 1) + 1;
    assert(end > 0 && rest[end - 1] == '\n' && "a piece ends a line");
    std::size_t took = 0;
    int error = Console::WriteData(rest.substr(0, end), took);
    taken += took;
    if (error != 0 || took < end) return error;
  }
  return 0;
}

// The buffers of a stream: its block of words, and for text the lines of
// every word and the characters of a block's lines.
struct Buffers {
  std::unique_ptr<std::uint16_t[]> block;
  std::unique_ptr<std::uint64_t[]> lines;
  std::unique_ptr<char[]> chars;
};

Buffers BuffersOf(WordFormat format) {
  Buffers b{Exit::NewArray<std::uint16_t>(kBlock, "the words to emit"), nullptr, nullptr};
  if (Words::IsText(format)) {
    b.chars = Exit::NewArray<char>(kBlock * kTextWidth + kTextSlack, "the words to emit");
    b.lines = Lines();
  }
  return b;
}

// The n words of the block as the bytes of the format.
std::string_view BytesOf(const Buffers& b, std::size_t n, WordFormat format) {
  if (Words::IsText(format))
    return {b.chars.get(), AsText(b.lines.get(), b.block.get(), n, b.chars.get())};
  Words::InByteOrder(b.block.get(), n, format);
  return {reinterpret_cast<const char*>(b.block.get()), sizeof b.block[0] * n};
}

}  // namespace

Expected<Emitted> Stream(LaggedFibonacci::State g, WordFormat format,
                         std::optional<std::uint64_t> count) {
  const Platform::StreamKind out = Platform::KindOf(Platform::StdOut());
  if (!Words::IsText(format) && out == Platform::StreamKind::Terminal) {
    return Refusal{
        "emit: standard output is a terminal; send the words to a file or a pipe, or "
        "use --words text"};
  }
  assert((Words::IsText(format) || Words::BitsOf(format) == 16) && "the generator's words");
  const bool inPieces = Words::IsText(format) && out != Platform::StreamKind::Other;
  Buffers b = BuffersOf(format);
  Emitted e{0, false, 0};
  while (!count || e.words < *count) {
    std::size_t n = static_cast<std::size_t>(
        std::min<std::uint64_t>(kBlock, count ? *count - e.words : kBlock));
    LaggedFibonacci::Draws(g, b.block.get(), n);
    std::string_view bytes = BytesOf(b, n, format);
    std::size_t taken = 0;
    int error = inPieces ? WriteLines(bytes, taken) : Console::WriteData(bytes, taken);
    e.words += WordsIn(bytes, taken, n, format);
    e.readerStopped = error == Platform::kReaderGone;
    if (!e.readerStopped) e.failed = error;
    // Data dropped: the exit sequence has taken the console.
    if (error != 0 || taken < bytes.size()) break;
  }
  return e;
}

}  // namespace Emit
