#include "platform/vehicle/Vexa_Wheel.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Register.h"
#include "platform/core/Transform.h"
#include "platform/render/RenderModule.h"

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

namespace {
constexpr int kPictureStepOrder = 50;  // before the markers and name tags that follow the cars
}  // namespace

// The engine's enabled wheels, for placing their models all at once before a picture taken on request.
struct Vexa_Wheel::Live {
    RenderModule* renderer = nullptr;
    std::vector<Vexa_Wheel*> wheels;
    bool pictureStep = false;
};

float Vexa_Wheel::WithinTurn(float degrees) {
    // Below 2^24 a float's whole turns and what remains of it are exact in a double (fmod's remainder is exact
    // too), and the quotient's rounding cannot reach the next whole number. Beyond that, and NaN, fmod itself.
    if (!(std::abs(degrees) < 16777216.0f)) return std::fmod(degrees, 360.0f);
    const double x = degrees;
    const double rest = x - std::trunc(x / 360.0) * 360.0;
    return rest == 0 ? std::copysign(0.0f, degrees) : float(rest);  // a whole number of turns keeps the sign
}

void Vexa_Wheel::OnEnable() {
    Engine& engine = gameObject()->engine();
    live_ = &engine.Local<Live>();
    if (!live_->renderer) live_->renderer = engine.GetModule<RenderModule>();
    live_->wheels.push_back(this);
}

void Vexa_Wheel::OnDisable() {
    if (live_) std::erase(live_->wheels, this);
}

void Vexa_Wheel::LateUpdate() {
    // With no frame drawn (the headless game) a model's place only matters to a picture taken on request, and
    // nothing of the race reads it: the models are placed then, as the last frame would have left them.
    if (live_->renderer && !live_->renderer->drawsFrames) {
        if (!live_->pictureStep) {
            Live* live = live_;
            live_->renderer->SetPictureStep(live, kPictureStepOrder, [live] { PlaceForPicture(*live); });
            live_->pictureStep = true;
        }
        return;
    }
    PlaceModel();
}

void Vexa_Wheel::PlaceForPicture(Live& live) {
    for (Vexa_Wheel* w : live.wheels)
        if (w->isActiveAndEnabled()) w->PlaceModel();
}

void Vexa_Wheel::PlaceModel() {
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
