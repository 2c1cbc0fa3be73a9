/*
 * The first Init fetches the platform's standard handles into the globals; later calls return
 * early and leave them untouched.
 */
#include "process/FIOStd.h"

namespace FIOStd {
namespace {

bool initialised = false;

}  // namespace

Platform::File in;
Platform::File out;
Platform::File err;
Platform::File inv;

void Init() {
  if (initialised) return;
  initialised = true;
  in = Platform::StdIn();
  out = Platform::StdOut();
  err = Platform::StdErr();
  inv = Platform::InvalidFile();
}

}  // namespace FIOStd
