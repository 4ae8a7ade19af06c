/*
 * Registers the zone's speed cap under the field name targetSpeed.
 */
#include "platform/vehicle/Vexa_AIBrakeZone.h"

#include "platform/core/Register.h"

namespace sky {

SKY_REGISTER(Vexa_AIBrakeZone) { t.Field("targetSpeed", &Vexa_AIBrakeZone::targetSpeed); }

}  // namespace sky
