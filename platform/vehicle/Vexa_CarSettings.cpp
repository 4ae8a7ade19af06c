#include "platform/vehicle/Vexa_CarSettings.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Register.h"

namespace sky {

SKY_REGISTER(Vexa_CarSettings) {
    t.Field("maxEngineForce", &Vexa_CarSettings::maxEngineForce);
    t.Field("maxSpeed", &Vexa_CarSettings::maxSpeed);
    t.Field("reverseForce", &Vexa_CarSettings::reverseForce);
    t.Field("maxReverseSpeed", &Vexa_CarSettings::maxReverseSpeed);
    t.Field("brakeForce", &Vexa_CarSettings::brakeForce);
    t.Field("handbrakeForce", &Vexa_CarSettings::handbrakeForce);
    t.Field("handbrakeGrip", &Vexa_CarSettings::handbrakeGrip);
    t.Field("maxSteerAngle", &Vexa_CarSettings::maxSteerAngle);
    t.Field("highSpeedSteerAngle", &Vexa_CarSettings::highSpeedSteerAngle);
    t.Field("highSpeedSteerSpeed", &Vexa_CarSettings::highSpeedSteerSpeed);
    t.Field("steerRate", &Vexa_CarSettings::steerRate);
    t.Field("downforce", &Vexa_CarSettings::downforce);
    t.Field("antiRoll", &Vexa_CarSettings::antiRoll);
    t.Field("stabilityAssist", &Vexa_CarSettings::stabilityAssist);
    t.Field("maxYawRate", &Vexa_CarSettings::maxYawRate);
    t.Field("restHoldSpeed", &Vexa_CarSettings::restHoldSpeed);
    t.Field("useBoost", &Vexa_CarSettings::useBoost);
    t.Field("boostReserve", &Vexa_CarSettings::boostReserve);
    t.Field("boostConsumption", &Vexa_CarSettings::boostConsumption);
    t.Field("boostForce", &Vexa_CarSettings::boostForce);
    t.Field("boostSpeedBonus", &Vexa_CarSettings::boostSpeedBonus);
    t.Field("boostRegeneration", &Vexa_CarSettings::boostRegeneration);
    t.Field("boostRegenerationDelay", &Vexa_CarSettings::boostRegenerationDelay);
    t.Field("minimumCollisionForce", &Vexa_CarSettings::minimumCollisionForce);
}

float Vexa_CarSettings::SteerLockAt(float forwardSpeedKmh) const {
    const float t = std::clamp(std::abs(forwardSpeedKmh) / std::max(1.0f, highSpeedSteerSpeed), 0.0f, 1.0f);
    return maxSteerAngle + (highSpeedSteerAngle - maxSteerAngle) * t;
}

}  // namespace sky
