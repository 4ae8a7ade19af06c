#include "economy/ShopHost.h"

#include "race/RaceHost.h"

namespace Olvex {

ShopHost* ShopHost::Current() { return dynamic_cast<ShopHost*>(RaceHost::Current()); }

}  // namespace Olvex
