// The identification of a stream (--identify): the rule of the family it
// follows, if any, and the linear view of each of its bits, from the
// words alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "identify/Identification.h"
#include "streams/WordInput.h"
#include "text/Expected.h"

namespace Identify {

// The identification of the words, at least kFewestWords of them.
Identification Of(const std::vector<std::uint64_t>& words);

// Puts up to max next words of a stream into `into` and returns how many:
// none at its end.
using Reader = std::function<std::size_t(std::uint64_t* into, std::size_t max)>;

// The identification of the stream's first `most` words, which may be far
// more than can be kept: the first kKept are identified, and the rule or
// the constant they show held to every later word; where it breaks, the
// last kKept words are searched again, and a rule found there is told
// from where it held within them. Fewer words than kFewestWords are
// counted and nothing else is done.
Identification Of(const Reader& read, std::uint64_t most);

// The identification of the input's first `most` words. An input that
// cannot be read whole is refused, as a `most` below kFewestWords is, and
// an input that holds fewer.
Expected<Identification> OfInput(WordInput& input, std::uint64_t most);

}  // namespace Identify
