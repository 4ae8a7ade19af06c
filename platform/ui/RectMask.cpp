/*
 * Registers the mask type by itself, with no fields to expose.
 */
#include "platform/ui/RectMask.h"

#include "platform/core/Register.h"

namespace sky {
SKY_REGISTER(RectMask) {}
}  // namespace sky
