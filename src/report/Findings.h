// What an identification found, named as the formats name it: a
// polynomial's terms, and the lines of its text, which the console and the
// log both give.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "identify/Identification.h"

namespace Findings {

// A polynomial's terms, 1 + x^p + ..., where they are few enough to read;
// empty where they are not, or not known.
std::string Polynomial(const Linear::Recurrence& r);

// The largest order the linear view could tell from the bits it took: one
// far enough below their half to be no random bits'.
std::uint64_t LargestOrderOf(const Identify::Identification& id);

// The text: what was read, the rule or what was tried, the linear bits
// (neighbours alike on one line) and the count of the rest, and nothing
// found where there is neither. file is the name as typed.
std::vector<std::string> Text(const std::string& file, const Identify::Identification& id);

}  // namespace Findings
