#include "race/FinishPlatform.h"

#include "platform/core/Register.h"
#include "platform/render/ParticleSystem.h"

SKY_REGISTER(FinishPlatform) {
    t.Field("winFXList", &FinishPlatform::winFXList);
    t.Method("PlayWinFX", &FinishPlatform::PlayWinFX);
}

void FinishPlatform::Start() {
    for (auto& fx : winFXList)
        if (sky::ParticleSystem* p = fx.get()) p->Stop();
}

void FinishPlatform::PlayWinFX() {
    for (auto& fx : winFXList)
        if (sky::ParticleSystem* p = fx.get()) p->Play();
}
