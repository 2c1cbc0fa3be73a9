#include "config/Cfg.h"

namespace Cfg {

void Init() {}

}  // namespace Cfg
