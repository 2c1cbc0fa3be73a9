// The standard streams as file handles, and the handle that stands for no
// file. Set once at initialisation.
#pragma once

#include "platform/Platform.h"

namespace FIOStd {

void Init();

extern Platform::File in;
extern Platform::File out;
extern Platform::File err;
extern Platform::File inv;

}  // namespace FIOStd
