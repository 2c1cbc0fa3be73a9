/*
 * Keeps a fixed table with one slot per module, in which size 0 means unregistered: Enter fills a
 * slot once, and Name falls back to a constant id text until then.
 */
#include "logging/Modules.h"

namespace Modules {
namespace {

constexpr std::string_view kIds[kCount] = {"00000000", "00000001", "00000002", "00000003"};

struct Entered {
  char text[kLongestName];
  std::size_t size;
};

// Process-wide, as every log line of any thread names its module: the
// names entered, read and written under the log's lock.
Entered entered[kCount];

std::size_t Index(Module m) { return static_cast<std::size_t>(m); }

std::string_view View(const Entered& n) { return {n.text, n.size}; }

}  // namespace

std::optional<Message> Enter(Module m, std::string_view name) {
  if (name.empty() || name.size() > kLongestName) {
    Message refusal;
    refusal.Add("Register Invalid name \"").Add(name).Add('"');
    return refusal;
  }
  if (entered[Index(m)].size > 0) {
    return Described("Register Id known ", m, View(entered[Index(m)]));
  }
  // The refusal carries the id of the slot that already holds the name, not of the module asking:
  // "Log" entered for module 2 while module 1 has it reports id 1. Empty slots cannot match, as an
  // empty name was refused above.
  for (std::size_t i = 0; i < kCount; ++i) {
    if (View(entered[i]) == name) {
      return Described("Register Name known ", static_cast<Module>(i), name);
    }
  }
  Entered& n = entered[Index(m)];
  // A 16-character name fills text with no NUL, so size alone marks its end.
  n.size = name.copy(n.text, kLongestName);
  return std::nullopt;
}

std::string_view Name(Module m) {
  const Entered& n = entered[Index(m)];
  return n.size > 0 ? View(n) : kIds[Index(m)];
}

Message Described(std::string_view words, Module m, std::string_view name) {
  Message line;
  line.Add(words).Number(static_cast<std::uint32_t>(Index(m)), 2).Add(" \"").Add(name).Add('"');
  return line;
}

}  // namespace Modules
