#pragma once
// Drives the player's car with the package's AI driver: how automation and bots run a race hands-off. Made
// the input manager's player driver, it gives the first car that asks it (and each car that replaces it, after
// a car swap or a scene load) an AI driver of its own, which then drives that car directly.
#include <vector>

#include "platform/core/Ref.h"
#include "platform/vehicle/Vexa_InputSource.h"

namespace sky {

class Vexa_AIController;

class Vexa_Autopilot final : public Vexa_InputSource {
public:
    Vexa_Inputs ReadInputs(Vexa_CarController& car, float dt) override;
    // Takes the drivers it added off their cars, which go back to the player's driver.
    void Release();

private:
    std::vector<Ref<Vexa_AIController>> added_;  // drivers put on cars, for Release
};

}  // namespace sky
