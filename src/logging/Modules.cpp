#include "logging/Modules.h"

#include <algorithm>

#include "logging/LogFile.h"
#include "process/Exit.h"
#include "text/Line.h"

namespace Modules {
namespace {

constexpr std::string_view kIds[kCount] = {"00000000", "00000001", "00000002", "00000003"};

struct Registered {
  char text[kLongestName];
  std::size_t size;
};

// Process-wide, as every log line of any thread names its module: the
// registered names, read and written under the log's lock.
Registered registered[kCount];

std::size_t Index(Module m) { return static_cast<std::size_t>(m); }

std::string_view View(const Registered& n) { return {n.text, n.size}; }

using Message = Line<512>;

// A registry message: its words, then an id in 2 columns and the name in
// double quotes.
Message IdAndName(std::string_view words, std::size_t id, std::string_view name) {
  Message m;
  m.Add(words).Number(static_cast<std::uint32_t>(id), 2).Add(" \"").Add(name).Add('"');
  return m;
}

// Stores the name for the module and writes the registration line, or
// builds the message that refuses it.
bool Accepted(Module m, std::string_view name, Message& refusal) {
  if (name.empty() || name.size() > kLongestName) {
    refusal.Add("Register Invalid name \"").Add(name).Add('"');
    return false;
  }
  if (registered[Index(m)].size > 0) {
    refusal = IdAndName("Register Id known ", Index(m), View(registered[Index(m)]));
    return false;
  }
  for (std::size_t i = 0; i < kCount; ++i) {
    if (View(registered[i]) == name) {
      refusal = IdAndName("Register Name known ", i, name);
      return false;
    }
  }
  Registered& n = registered[Index(m)];
  n.size = name.copy(n.text, kLongestName);
  LogFile::Write(Module::Log, LogFile::Level::Message,
                 IdAndName("Register ", Index(m), name).View());
  return true;
}

}  // namespace

std::string_view Name(Module m) {
  const Registered& n = registered[Index(m)];
  return n.size > 0 ? View(n) : kIds[Index(m)];
}

// The lock is free for the screen's line and before the stop, so that an
// exit sequence already running on another thread can still write the
// log's closing line.
void Register(Module m, std::string_view name) {
  Message refusal;
  {
    LogFile::Locked lock;
    if (Accepted(m, name, refusal)) return;
  }
  LogFile::Write(Module::Log, LogFile::Level::Fatal, refusal.View(), true);
  Exit::Stop();
}

}  // namespace Modules
