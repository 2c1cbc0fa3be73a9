/*
 * Accumulates elapsed milliseconds from 0 at Init: each reading adds the time since the one
 * before, under a mutex.
 */
#include "process/Tmr.h"

#include "process/MMSys.h"
#include "process/Mtxs.h"
#include "process/Tmr0.h"

namespace Tmr {
namespace {

bool initialised = false;
std::uint32_t tcs;
std::uint32_t win;
Mtxs::Mutex mtx;

void Enter() { Mtxs::Req(mtx); }

void Leave() { Mtxs::Rel(mtx); }

// The caller holds mtx, since tcs and win must change together or an interval would count twice.
void Update() {
  std::uint32_t w = MMSys::Ticks();
  std::uint32_t d = Tmr0::Diff(win, w);
  tcs = Tmr0::Add(tcs, d);
  win = w;
}

}  // namespace

void Init() {
  if (initialised) return;
  initialised = true;
  Mtxs::Init();
  MMSys::Init();
  Tmr0::Init();
  tcs = 0;
  win = MMSys::Ticks();
  mtx = Mtxs::New();
}

std::uint32_t Ticks() {
  Enter();
  Update();
  std::uint32_t t = tcs;
  Leave();
  return t;
}

}  // namespace Tmr
