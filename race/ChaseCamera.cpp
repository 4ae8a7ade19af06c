#include "race/ChaseCamera.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Register.h"
#include "platform/core/Transform.h"
#include "platform/render/ParticleSystem.h"
#include "race/RaceHost.h"

SKY_REGISTER(ChaseCamera) {
    t.Base<sky::Vexa_ChaseCamera>();
    t.Order(100);  // after the cars moved
    t.Field("windFX", &ChaseCamera::windFX);
    t.Field("windFXPlaying", &ChaseCamera::windFXPlaying);
    t.Field("windStartSpeed", &ChaseCamera::windStartSpeed);
    t.Field("windBoostOnce", &ChaseCamera::windBoostOnce);
    t.Field("windSecondBoost", &ChaseCamera::windSecondBoost);
    t.Method("SetWindFX", &ChaseCamera::SetWindFX);
}

namespace {
const sky::Vec3 kWindOffset(0, 10, 23);      // the streaks' place in front of and above the camera, metres
const sky::Vec3 kWindTilt(-20, 0, 0);        // their turn, degrees
constexpr float kWindStartsAbove = 10;       // km/h
constexpr float kWindFirstBoostAbove = 30;   // km/h
constexpr float kWindSecondBoostAbove = 80;  // km/h
constexpr float kWindFirstBoost = 1.3f;      // start speed factor past the first step
constexpr float kWindSecondBoost = 1.6f;     // ... past the second
}  // namespace

void ChaseCamera::Start() {
    RaceHost* host = RaceHost::Current();
    sky::TemplateRef wind = host ? host->WindEffect() : nullptr;
    if (!wind) return;
    sky::GameObject* copy = sky::Engine::Current().Instantiate(*wind, transform());
    copy->transform()->SetLocalPosition(kWindOffset);
    copy->transform()->SetLocalEulerAngles(kWindTilt);
    sky::ParticleSystem* fx = copy->GetComponentInChildren<sky::ParticleSystem>(true);
    if (!fx) return;
    windFX = fx;
    windStartSpeed = fx->startSpeed.y;
    fx->Stop();
}

void ChaseCamera::SetWindSpeed(float factor) {
    sky::ParticleSystem* fx = windFX.get();
    if (!fx || windStartSpeed <= 0) return;
    // The template's range keeps its shape; its top end is windStartSpeed.
    const float scale = windStartSpeed * factor / fx->startSpeed.y;
    fx->startSpeed *= scale;
}

void ChaseCamera::SetWindFX(float v) {
    sky::ParticleSystem* fx = windFX.get();
    if (!fx) return;
    RaceHost* host = RaceHost::Current();
    const bool racing = host && host->IsInGame();
    // Off on the win and fail views, and once the car has slowed down.
    if (!racing || (v <= kWindStartsAbove && windFXPlaying)) {
        if (fx->isPlaying()) fx->Stop();
        windFXPlaying = windBoostOnce = windSecondBoost = false;
        SetWindSpeed(1);
        return;
    }
    if (v <= kWindStartsAbove) return;
    if (!windFXPlaying) fx->Play();
    windFXPlaying = true;
    if (v > kWindFirstBoostAbove && !windBoostOnce) {
        SetWindSpeed(kWindFirstBoost);
        windBoostOnce = true;
    } else if (v > kWindSecondBoostAbove && !windSecondBoost) {
        SetWindSpeed(kWindSecondBoost);
        windSecondBoost = true;
    }
}
