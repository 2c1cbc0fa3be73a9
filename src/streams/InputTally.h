// The check of a file's words (--input): each word a probe, reduced by
// the range as the generator's draws are, counted into the table's
// classes, in parts on every core where the file is regular.
#pragma once

#include <cstdint>
#include <optional>

#include "check/Classes.h"
#include "check/Tally.h"
#include "streams/WordInput.h"
#include "text/Expected.h"

namespace InputTally {

// The most probes a check counts.
constexpr std::uint64_t kMostProbes = 4294967295;

// The input's words counted into the layout's classes: all of them, or
// with a count only the first as many, of which the input must hold as
// many. An input that cannot be read whole is refused, as one that holds
// no word or more than kMostProbes: a regular file from its length, before
// it is read; a pipe once it has given too many.
Expected<Tally::ClassTable> Of(WordInput& input, Classes::Layout layout,
                               std::optional<std::uint32_t> probes);

}  // namespace InputTally
