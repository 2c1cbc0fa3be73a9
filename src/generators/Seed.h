// The seeding rule that both generators share.
#pragma once

#include <cstdint>

namespace Seed {

constexpr std::uint32_t kLength = 55;

// Fills the table from v: x := x * 0BB40E62DH + 11H modulo 2^32 before
// each entry, which takes the upper 16 bits of x.
void Fill(std::uint16_t (&d)[kLength], std::uint16_t v);

}  // namespace Seed
