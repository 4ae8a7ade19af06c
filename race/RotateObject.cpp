#include "race/RotateObject.h"

#include <algorithm>

#include "platform/core/Register.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"

SKY_REGISTER(RotateObject) {}

void RotateObject::Update() {
    sky::Transform* t = transform();
    if (sky::Input::GetKey(sky::KeyCode::A)) {
        t->Rotate(sky::Vec3(0, 0, kStepDegrees));
    } else if (sky::Input::GetKey(sky::KeyCode::D)) {
        t->Rotate(sky::Vec3(0, 0, -kStepDegrees));
    } else {
        const float k = std::min(1.0f, kReturnRate * sky::Time::deltaTime());
        t->SetLocalRotation(glm::slerp(t->localRotation(), sky::Quat(1, 0, 0, 0), k));
    }
}
