// The module registry and the log file dicer.log in the current directory,
// rotated by size into dicer001.log (newest) to dicer016.log (oldest).
#pragma once

#include <cstdint>

#include "config/Cfg.h"
#include "process/Types.h"

namespace Log {

void Init();

enum TLvl : std::uint8_t {
  lvlMsg = 0,
  lvlWrn = 1,
  lvlErr = 2,
  lvlFat = 3,
};

// Registers the name (1 to 16 characters) of a module once. A second
// registration of the id or of the name, or an invalid name, writes a line
// of level F to the log and to standard output and stops the program.
void Register(Cfg::TModId m, Types::Text t);

// Appends one line to the log: UTC date and time, tick count, the module's
// name, the level letter and the text. With screen set, the level letter,
// the full name and the text also go to standard output.
void Write(Cfg::TModId m, TLvl l, Types::Text x, bool screen);

}  // namespace Log
