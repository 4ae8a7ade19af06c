/*
 * Registers the track point's order so data can refer to it by name.
 */
#include "platform/vehicle/Vexa_TrackPoint.h"

#include "platform/core/Register.h"

namespace sky {

SKY_REGISTER(Vexa_TrackPoint) { t.Field("order", &Vexa_TrackPoint::order); }

}  // namespace sky
