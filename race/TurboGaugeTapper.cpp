#include "race/TurboGaugeTapper.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Register.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "race/RaceHost.h"

SKY_REGISTER(TurboGaugeTapper) {
    t.Field("default_zRot", &TurboGaugeTapper::default_zRot);
    t.Field("current_zRot", &TurboGaugeTapper::current_zRot);
    t.Field("turbo", &TurboGaugeTapper::turbo);
    t.Field("MIN_WIN_TURBO", &TurboGaugeTapper::MIN_WIN_TURBO);
    t.Field("MAX_WIN_TURBO", &TurboGaugeTapper::MAX_WIN_TURBO);
    t.Method("IsTurboActive", &TurboGaugeTapper::IsTurboActive);
}

void TurboGaugeTapper::Start() {
    transform()->SetLocalEulerAngles(sky::Vec3(0, 0, default_zRot));
    current_zRot = default_zRot;
}

void TurboGaugeTapper::Update() {
    RaceHost* host = RaceHost::Current();
    if (host && (host->IsInGame() || host->IsShopOpen())) return;
    if (sky::Input::GetMouseButtonDown(0)) {
        if (turbo >= kTapLimit) current_zRot -= kTapSwing;
    } else if (sky::Time::frameCount() % kSinkEveryFrames == 0 && current_zRot < default_zRot) {
        current_zRot += kSinkStep;  // the last step may pass the rest angle by less than one step
    }
    turbo += (current_zRot - turbo) * std::min(1.0f, kFollowRate * sky::Time::deltaTime());
    transform()->SetLocalEulerAngles(sky::Vec3(0, 0, turbo));
}

bool TurboGaugeTapper::IsTurboActive() const {
    const float a = std::abs(turbo);
    return MIN_WIN_TURBO < a && a < MAX_WIN_TURBO;
}
