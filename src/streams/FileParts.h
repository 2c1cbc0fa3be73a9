// A regular file of words read on many threads: cut at whole reads into
// parts, one a thread, each read at its own position; what the parts find
// then merges into what one pass from the file's start finds. A read of
// the page cache runs at one core's copying speed, so the parts read a
// file several times faster than one stream does.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "process/Parallel.h"
#include "streams/WordInput.h"

namespace FileParts {

// The bytes from `from` to `to` of a file, or from `from` to the file's
// end, whatever it is then, where to is none.
struct Range {
  std::uint64_t from;
  std::optional<std::uint64_t> to;
};

// The parts to read the input's first `most` bytes in (all of the file,
// and what it grows by, where most is none), in file order, each of them
// whole reads but the last; one part, the whole, where the input is read
// as one stream: a pipe, standard input, text, or too few words to pay
// for a second thread. Each part but the last reads `past` bytes beyond
// its end, into the next part, for a check that needs the words the part
// before saw.
std::vector<Range> Of(const WordInput& input, std::optional<std::uint64_t> most,
                      std::uint64_t past = 0);

// An input for each part, made on the calling thread: a worker thread
// neither allocates nor raises. A part refused tells the earliest where,
// and a part ends, between reads, once something was found before it.
std::vector<std::unique_ptr<WordInput>> Inputs(const WordInput& whole,
                                               const std::vector<Range>& parts,
                                               Parallel::Earliest& earliest);

}  // namespace FileParts
