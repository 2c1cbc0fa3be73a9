// The log file dicer.log in the current directory (or the one --log
// names), shared by every run that works there, rotated by size into
// dicer001.log (newest) to dicer016.log (oldest).
// Long because the lock between runs, the rotation and the closing line
// must each hold under every fault of the file system, and their code
// says how.
#pragma once

#include <cstdint>
#include <string_view>

#include "logging/Modules.h"

namespace LogFile {

enum class Level : std::uint8_t { Message, Warning, Error, Fatal };

// Opens the log in the directory (empty: the current one), writes the
// run's first lines and adds the closing step that writes its last line
// and closes the file. A log that cannot be opened ends the run.
void Open(std::string_view directory = {});

// Registers the module's name (1 to 16 characters) and writes the
// registration line. A second registration of the module or of the name,
// or an invalid name, writes a line of level F to the log and to standard
// output and stops the run.
void Register(Module m, std::string_view name);

// Appends one line: UTC date and time, ticks since start, the module's
// name, the level letter and the text. With screen set, the level letter,
// the module's full name and the text also go to standard output.
void Write(Module m, Level level, std::string_view text, bool screen = false);

}  // namespace LogFile
