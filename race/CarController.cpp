#include "race/CarController.h"

#include "platform/core/Register.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/Vexa_Wheel.h"

SKY_REGISTER(CarController) {
    t.Field("FrontLeftWheelCollider", &CarController::FrontLeftWheelCollider);
    t.Field("FrontRightWheelCollider", &CarController::FrontRightWheelCollider);
    t.Field("RearLeftWheelCollider", &CarController::RearLeftWheelCollider);
    t.Field("RearRightWheelCollider", &CarController::RearRightWheelCollider);
    t.Field("rg", &CarController::rg);
    t.Field("speed", &CarController::speed);
}

void CarController::Awake() { rg = GetComponent<sky::Rigidbody>(); }

void CarController::FixedUpdate() {
    sky::Rigidbody* body = rg.get();
    if (!body) return;
    for (sky::Vexa_Wheel* wheel : {FrontLeftWheelCollider.get(), FrontRightWheelCollider.get()}) {
        if (!wheel) continue;
        sky::Transform* t = wheel->transform();
        body->AddForceAtPosition(t->forward() * speed, t->position());
    }
}
