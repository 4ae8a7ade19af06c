#pragma once
// Spins a prop about its own forward axis.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

class Rotate : public sky::Component {
    SKY_TYPE(Rotate)
public:
    void Start() override;
    // Smoothed frame time, so a hitch in one frame does not jolt the spin.
    void Update() override;

    float rotateSpeed = 360;     // degrees per second
    sky::Vec3 _rotate{0, 0, 0};  // rotation per second about the local axes, degrees; set at start-up
};
