/*
 * Keeps the current argument word and its class in globals that each Read overwrites, so callers
 * use them before reading on.
 */
#include "config/Args.h"

#include <cstring>

#include "platform/Platform.h"
#include "process/Types.h"

namespace Args {
namespace {

bool initialised = false;

void Take(std::uint32_t i) {
  cut = Platform::ArgWord(i, str, kStr) > kStr;
  len = static_cast<std::uint32_t>(Types::Length(Types::Of(str)));
}

}  // namespace

std::uint32_t cnt;
std::uint32_t idx;
TSym sym;
char str[kStr];
char pfx;
std::uint32_t len;
bool cut;

void Init() {
  if (initialised) return;
  initialised = true;
  Reset();
}

void Reset() {
  cnt = Platform::ArgCount();
  idx = 0;
  sym = symNull;
  // Word 0 is loaded with sym still symNull; the first Read moves to word 1.
  Take(0);
}

void Read() {
  ++idx;
  if (idx > cnt) {
    str[0] = '\0';
    len = 0;
    cut = false;
    sym = symEOA;
    return;
  }
  Take(idx);
  if ((str[0] == '-' || str[0] == '/') && len > 1) {
    pfx = str[0];
    --len;
    std::memmove(str, str + 1, len);
    // The move copies no terminator: without this, "-n" would become "nn".
    str[len] = '\0';
    sym = symOpt;
  } else {
    sym = symArg;
  }
}

}  // namespace Args
