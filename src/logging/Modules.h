// The modules that write to the log, and the names they are known by. A
// module registers its name once; until then the log names it by its id
// in 8 hexadecimal digits.
#pragma once

#include <cstdint>
#include <string_view>

enum class Module : std::uint8_t {
  None = 0,  // the run's separator line
  Log = 1,
  Config = 2,
  TestBed = 3,
};

namespace Modules {

constexpr std::size_t kCount = 4;
constexpr std::size_t kLongestName = 16;

// Registers the name (1 to 16 characters) of a module. A second
// registration of the module or of the name, or an invalid name, writes a
// line of level F to the log and to standard output and stops the run.
void Register(Module m, std::string_view name);

// The module's registered name, or its id in 8 hexadecimal digits.
std::string_view Name(Module m);

}  // namespace Modules
