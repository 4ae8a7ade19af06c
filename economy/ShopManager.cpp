/*
 * Registers the shop component without any fields or methods.
 */
#include "economy/ShopManager.h"

#include "platform/core/Register.h"

namespace Olvex {

SKY_REGISTER(ShopManager) {}

}  // namespace Olvex
