#include "generators/RandLib.h"

#include "generators/Seed.h"

namespace RandLib {
namespace {

bool initialised = false;
std::uint16_t History[Seed::kLength];
std::uint16_t HistoryPtr;  // the entry written by the latest draw
std::uint16_t LowerPtr;    // the entry added by the latest draw

void Step() {
  if (HistoryPtr == 0 && LowerPtr == 0) {
    SEED(12345);
  } else if (HistoryPtr == 0) {
    HistoryPtr = 54;
    --LowerPtr;
  } else {
    --HistoryPtr;
    LowerPtr = LowerPtr == 0 ? 54 : LowerPtr - 1;
  }
}

}  // namespace

void Init() {
  if (initialised) return;
  initialised = true;
  HistoryPtr = 0;
  LowerPtr = 0;
}

std::uint16_t RANDOM(std::uint16_t Range) {
  Step();
  std::uint16_t s = static_cast<std::uint16_t>(History[HistoryPtr] + History[LowerPtr]);
  History[HistoryPtr] = s;
  return Range == 0 ? s : static_cast<std::uint16_t>(s % Range);
}

void SEED(std::uint16_t v) {
  HistoryPtr = 54;
  LowerPtr = 23;
  Seed::Fill(History, v);
}

}  // namespace RandLib
