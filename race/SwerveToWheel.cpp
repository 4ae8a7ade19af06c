#include "race/SwerveToWheel.h"

#include <algorithm>

#include "platform/core/Register.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/ui/RectTransform.h"
#include "platform/vehicle/Vexa_InputManager.h"

SKY_REGISTER(SwerveToWheel) { t.Field("rt", &SwerveToWheel::rt); }

void SwerveToWheel::Start() { rt = GetComponent<sky::RectTransform>(); }

void SwerveToWheel::Update() {
    if (!rt) return;
    const float steer = sky::Vexa_InputManager::GetInputs(true).steerInput;
    const sky::Quat target =
        steer == 0 ? sky::Quat(1, 0, 0, 0) : sky::EulerToQuat(sky::Vec3(0, 0, -kFullLockDegrees * steer));
    sky::Transform* t = rt->transform();
    const float k = std::min(1.0f, kFollowRate * sky::Time::deltaTime());
    t->SetLocalRotation(glm::slerp(t->localRotation(), target, k));
}
