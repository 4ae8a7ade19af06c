#include "platform/vehicle/Vexa_CarAudio.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Register.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/vehicle/Vexa_CarController.h"

namespace sky {

SKY_REGISTER(Vexa_CarAudio) {
    t.Field("engineSource", &Vexa_CarAudio::engineSource);
    t.Field("skidSource", &Vexa_CarAudio::skidSource);
    t.Field("idlePitch", &Vexa_CarAudio::idlePitch);
    t.Field("topPitch", &Vexa_CarAudio::topPitch);
    t.Field("throttlePitch", &Vexa_CarAudio::throttlePitch);
    t.Field("idleVolume", &Vexa_CarAudio::idleVolume);
    t.Field("fullVolume", &Vexa_CarAudio::fullVolume);
    t.Field("skidVolume", &Vexa_CarAudio::skidVolume);
    t.Field("skidStartSlip", &Vexa_CarAudio::skidStartSlip);
    t.Field("skidFullSlip", &Vexa_CarAudio::skidFullSlip);
    t.Field("response", &Vexa_CarAudio::response);
    t.Field("otherCarsVolume", &Vexa_CarAudio::otherCarsVolume);
    t.Field("hearingDistance", &Vexa_CarAudio::hearingDistance);
    t.Field("effectsSource", &Vexa_CarAudio::effectsSource);
    t.Field("impactLight", &Vexa_CarAudio::impactLight);
    t.Field("impactMedium", &Vexa_CarAudio::impactMedium);
    t.Field("impactHeavy", &Vexa_CarAudio::impactHeavy);
    t.Field("mediumImpactSpeed", &Vexa_CarAudio::mediumImpactSpeed);
    t.Field("heavyImpactSpeed", &Vexa_CarAudio::heavyImpactSpeed);
    t.Field("boostClip", &Vexa_CarAudio::boostClip);
}

void Vexa_CarAudio::Awake() {
    car_ = gameObject()->GetComponentInParent<Vexa_CarController>();
    enginePitch = idlePitch;
}

void Vexa_CarAudio::Start() {
    Vexa_CarController* car = car_.get();
    if (!car) return;
    if (!car->onImpactEffect) {
        car->onImpactEffect = [this](const Collision&, float speed) { PlayImpact(speed); };
        ownsImpactHook_ = true;
    }
    if (!car->onBoostSound) {
        car->onBoostSound = [this](bool starting) {
            if (starting) PlayBoost();
        };
        ownsBoostHook_ = true;
    }
}

void Vexa_CarAudio::OnDestroy() {
    // The hooks point at this component: take them back from a car that stays.
    if (Vexa_CarController* car = car_.get()) {
        if (ownsImpactHook_) car->onImpactEffect = nullptr;
        if (ownsBoostHook_) car->onBoostSound = nullptr;
    }
    ownsImpactHook_ = ownsBoostHook_ = false;
}

void Vexa_CarAudio::PlayImpact(float speed) {
    AudioSource* source = effectsSource.get();
    if (!source || !car_) return;
    const std::shared_ptr<AudioClip>& clip = speed >= heavyImpactSpeed    ? impactHeavy
                                             : speed >= mediumImpactSpeed ? impactMedium
                                                                          : impactLight;
    if (!clip) return;
    const float loudness = std::clamp(speed / std::max(0.01f, heavyImpactSpeed), 0.3f, 1.0f) * Nearness();
    if (loudness > 0) source->PlayOneShot(clip, loudness);
}

void Vexa_CarAudio::PlayBoost() {
    AudioSource* source = effectsSource.get();
    if (!source || !boostClip || !car_) return;
    const float loudness = Nearness();
    if (loudness > 0) source->PlayOneShot(boostClip, loudness);
}

float Vexa_CarAudio::Nearness() const {
    if (car_->isPlayerVehicle()) return 1;
    const Camera* camera = Camera::main();
    if (!camera || hearingDistance <= 0) return 0;
    const float d = glm::distance(camera->transform()->position(), car_->transform()->position());
    const float near = std::clamp(1 - d / hearingDistance, 0.0f, 1.0f);
    return otherCarsVolume * near * near;
}

float Vexa_CarAudio::SlideSpeed() const {
    const Rigidbody* body = car_->rigid.get();
    if (!body || car_->GroundedWheelCount() < 2) return 0;  // tyres in the air do not squeal
    return std::abs(glm::dot(body->velocity(), car_->transform()->right()));
}

void Vexa_CarAudio::Update() {
    const Vexa_CarController* car = car_.get();
    if (!car) return;
    const float throttle = std::clamp(car->inputs.throttleInput, 0.0f, 1.0f);
    const float speedShare =
        std::clamp(std::abs(car->forwardSpeed) / std::max(1.0f, car->settings.maxSpeed), 0.0f, 1.0f);
    const float pitchTarget = idlePitch + (topPitch - idlePitch) * speedShare + throttlePitch * throttle;
    const float nearness = Nearness();
    const float volumeTarget = (idleVolume + (fullVolume - idleVolume) * throttle) * nearness;
    const float slip =
        std::clamp((SlideSpeed() - skidStartSlip) / std::max(0.01f, skidFullSlip - skidStartSlip), 0.0f, 1.0f);
    const float squealTarget = skidVolume * slip * nearness;
    // Eased, so a gear of bumps or a one-frame slide does not click.
    const float k = std::clamp(response * Time::deltaTime(), 0.0f, 1.0f);
    enginePitch += (pitchTarget - enginePitch) * k;
    engineVolume += (volumeTarget - engineVolume) * k;
    squealVolume += (squealTarget - squealVolume) * k;
    if (AudioSource* engine = engineSource.get()) {
        engine->pitch = enginePitch;
        engine->volume = engineVolume;
    }
    if (AudioSource* skid = skidSource.get()) skid->volume = squealVolume;
}

}  // namespace sky
