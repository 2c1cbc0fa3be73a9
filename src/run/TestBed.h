// The test bed: the run's one start-up sequence, and what it decides
// after: the self-test, then the check, --emit, --verify, --input or
// --identify, each done by its own module; a refusal any of them returns
// is turned into the run's stop here.
#pragma once

#include <cstdint>

namespace TestBed {

// The whole run: start-up, the self-test, then what the options ask for.
// Returns the status of a run that ends in order: 0, or 1 where --verify
// found a word that differs; every other end goes through the exit
// sequence on its way.
std::uint8_t Run();

}  // namespace TestBed
