/*
 * Registers the driving-input record's fields by name and fills them through a chain of SetInput
 * overloads. Each longer overload calls the next shorter one and then stores the one value it
 * adds, so the three-value form does the first step for all. No overload clamps its arguments or
 * touches gearInput.
 */
#include "platform/vehicle/Vexa_Inputs.h"

#include "platform/core/Register.h"

namespace sky {

SKY_REGISTER(Vexa_Inputs) {
    t.Field("throttleInput", &Vexa_Inputs::throttleInput);
    t.Field("brakeInput", &Vexa_Inputs::brakeInput);
    t.Field("steerInput", &Vexa_Inputs::steerInput);
    t.Field("clutchInput", &Vexa_Inputs::clutchInput);
    t.Field("handbrakeInput", &Vexa_Inputs::handbrakeInput);
    t.Field("boostInput", &Vexa_Inputs::boostInput);
    t.Field("gearInput", &Vexa_Inputs::gearInput);
}

void Vexa_Inputs::SetInput(float throttle, float brake, float steer) {
    throttleInput = throttle;
    brakeInput = brake;
    steerInput = steer;
}

void Vexa_Inputs::SetInput(float throttle, float brake, float steer, float handbrake) {
    SetInput(throttle, brake, steer);
    handbrakeInput = handbrake;
}

// The fourth argument is the clutch here but the handbrake in the four-value form, so adding or
// dropping an argument changes its meaning.
void Vexa_Inputs::SetInput(float throttle, float brake, float steer, float clutch, float handbrake) {
    SetInput(throttle, brake, steer, handbrake);
    clutchInput = clutch;
}

void Vexa_Inputs::SetInput(float throttle, float brake, float steer, float clutch, float handbrake, float boost) {
    SetInput(throttle, brake, steer, clutch, handbrake);
    boostInput = boost;
}

}  // namespace sky
