// The results as a picture (--format svg): a standalone SVG 1.1 document,
// with no script and no font of its own, that a person would rather look
// at than read a table of many rows. A check's picture shows each class's
// relative error as a bar, against the band that chance allows it; a
// verification's, its outcome.
// Long because the picture is drawn here whole: its frame, axes, ticks,
// bars, band and legend.
#pragma once

#include <string_view>

#include "config/Options.h"
#include "report/Results.h"

namespace Picture {

// firstDraw is the number of the run's first draw; verdict the verdict's
// line, shown where -s asks for it.
void WriteTable(const Options& o, const Report::Table& t, std::string_view firstDraw,
                std::string_view verdict);

void WriteVerification(const Options& o, bool equal, std::string_view line);

}  // namespace Picture
