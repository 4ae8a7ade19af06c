#include "platform/vehicle/Vexa_Wheel.h"

#include "platform/core/GameObject.h"
#include "platform/core/Register.h"
#include "platform/core/Transform.h"

namespace sky {

SKY_REGISTER(Vexa_Wheel) {
    t.Field("radius", &Vexa_Wheel::radius);
    t.Field("suspensionDistance", &Vexa_Wheel::suspensionDistance);
    t.Field("suspensionStiffness", &Vexa_Wheel::suspensionStiffness);
    t.Field("dampingCompression", &Vexa_Wheel::dampingCompression);
    t.Field("dampingRelaxation", &Vexa_Wheel::dampingRelaxation);
    t.Field("maxSuspensionTravel", &Vexa_Wheel::maxSuspensionTravel);
    t.Field("grip", &Vexa_Wheel::grip);
    t.Field("rollInfluence", &Vexa_Wheel::rollInfluence);
    t.Field("steer", &Vexa_Wheel::steer);
    t.Field("power", &Vexa_Wheel::power);
    t.Field("handbrake", &Vexa_Wheel::handbrake);
    t.Field("wheelModel", &Vexa_Wheel::wheelModel);
}

void Vexa_Wheel::LateUpdate() {
    GameObject* model = wheelModel.get();
    if (!model || model == gameObject()) return;
    Transform* t = model->transform();
    if (t->parent() != transform()) return;  // only models hung under the wheel's mount are placed
    t->SetLocalPosition(Vec3(0, -suspensionLength, 0));
    // EulerToQuat(spin, steer, 0) without its roll (a turn by nothing): steered about the mount's up, spun about
    // the axle. The steer's turn is kept while the steering holds (always, for a wheel that does not steer).
    if (steerAngle != turnedSteer_) {
        turnedSteer_ = steerAngle;
        steerTurn_ = glm::angleAxis(glm::radians(steerAngle), kUp);
    }
    t->SetLocalRotation(glm::normalize(steerTurn_ * glm::angleAxis(glm::radians(spin), kRight)));
}

}  // namespace sky
