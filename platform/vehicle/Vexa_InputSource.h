#pragma once
// Whoever drives a car: the player's controls (the input manager), an AI driver, the automation driver, a bot
// or a test. The car asks its one source for its inputs once per physics step, right before it drives, and
// then applies its own rules to them (the game's finish brake, the boost's conditions).
#include "platform/vehicle/Vexa_Inputs.h"

namespace sky {

class Vexa_CarController;

class Vexa_InputSource {
public:
    virtual ~Vexa_InputSource() = default;

    // This physics step's inputs for `car`; `dt` is the physics step, seconds.
    virtual Vexa_Inputs ReadInputs(Vexa_CarController& car, float dt) = 0;
};

}  // namespace sky
