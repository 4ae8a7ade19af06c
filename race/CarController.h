#pragma once
// A minimal wheel-force car: every physics step it pushes its body forward at both front wheels. The race cars
// are driven by the vehicle package; nothing in the race uses this one.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace sky {
class Rigidbody;
class Vexa_Wheel;
}  // namespace sky

class CarController : public sky::Component {
    SKY_TYPE(CarController)
public:
    void Awake() override;
    void FixedUpdate() override;

    sky::Ref<sky::Vexa_Wheel> FrontLeftWheelCollider;   // pushed along its forward direction
    sky::Ref<sky::Vexa_Wheel> FrontRightWheelCollider;  // pushed along its forward direction
    sky::Ref<sky::Vexa_Wheel> RearLeftWheelCollider;    // not used
    sky::Ref<sky::Vexa_Wheel> RearRightWheelCollider;   // not used
    sky::Ref<sky::Rigidbody> rg;                        // the object's rigid body
    float speed = 0;                                    // force at each front wheel every physics step, N
};
