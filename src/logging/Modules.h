// The modules that write to the log, and the names they are known by: a
// table of names, which the log fills as modules register with it. Until a
// module has registered, the log names it by its id in 8 hexadecimal
// digits.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "text/Line.h"

enum class Module : std::uint8_t {
  None = 0,  // the run's separator line
  Log = 1,
  Config = 2,
  TestBed = 3,
};

namespace Modules {

constexpr std::size_t kCount = 4;
constexpr std::size_t kLongestName = 16;

using Message = Line<512>;

// Enters the name (1 to 16 characters) of a module. A second entry of the
// module or of the name, or an invalid name, is refused: the message that
// says why, and the table stays as it was.
std::optional<Message> Enter(Module m, std::string_view name);

// The module's name, or its id in 8 hexadecimal digits.
std::string_view Name(Module m);

// The words, then the id in 2 columns and the name in double quotes, as
// the registry's lines show a module.
Message Described(std::string_view words, Module m, std::string_view name);

}  // namespace Modules
