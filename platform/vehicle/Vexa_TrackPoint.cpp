#include "platform/vehicle/Vexa_TrackPoint.h"

#include "platform/core/Register.h"

namespace sky {

SKY_REGISTER(Vexa_TrackPoint) {
    t.Field("order", &Vexa_TrackPoint::order);
    t.Field("width", &Vexa_TrackPoint::width);
    t.Field("bank", &Vexa_TrackPoint::bank);
    t.Field("walls", &Vexa_TrackPoint::walls);
    t.Field("shift", &Vexa_TrackPoint::shift);
}

}  // namespace sky
