#include "platform/vehicle/Vexa_Autopilot.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/vehicle/Vexa_AIController.h"
#include "platform/vehicle/Vexa_CarController.h"

namespace sky {

Vexa_Inputs Vexa_Autopilot::ReadInputs(Vexa_CarController& car, float dt) {
    // Its creation step makes the driver the car's source: from the next step on the car asks it directly.
    auto* driver = car.gameObject()->AddComponent<Vexa_AIController>();
    // The player's stand-in, not one of the field: a level's pace for its AI field does not slow it down.
    driver->followTrackPace = false;
    driver->holdTargetSpeed = false;
    added_.emplace_back(driver);
    return driver->ReadInputs(car, dt);
}

void Vexa_Autopilot::Release() {
    for (auto& r : added_) {
        if (Vexa_AIController* driver = r.get()) {
            if (driver->car && driver->car->inputSource() == driver) driver->car->SetInputSource(nullptr);
            Destroy(driver);
        }
    }
    added_.clear();
}

}  // namespace sky
