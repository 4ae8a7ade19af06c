#include "race/BlobFollow.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Register.h"
#include "platform/render/RenderModule.h"

SKY_REGISTER(BlobFollow) {
    t.Field("blob", &BlobFollow::blob);
    t.Field("heightDiff", &BlobFollow::heightDiff);
    t.Field("playerCoM", &BlobFollow::playerCoM);
}

void BlobFollow::OnEnable() { gameObject()->engine().Local<Live>().followers.push_back(this); }

void BlobFollow::OnDisable() { std::erase(gameObject()->engine().Local<Live>().followers, this); }

void BlobFollow::Update() {
    sky::Engine& engine = gameObject()->engine();
    if (sky::RenderModule::DrawsFrames(engine)) {
        Follow();
        return;
    }
    Live& live = engine.Local<Live>();
    if (live.pictureStep) return;
    sky::RenderModule* renderer = engine.GetModule<sky::RenderModule>();
    if (!renderer) return;
    // Before the name tags, which hang from markers kept over their cars.
    renderer->SetPictureStep(&live, 100, [&engine] {
        for (BlobFollow* follower : std::vector<BlobFollow*>(engine.Local<Live>().followers))
            follower->Follow();
    });
    live.pictureStep = true;
}

void BlobFollow::Follow() {
    if (!blob || !playerCoM) return;
    sky::Transform* marker = blob->transform();
    const sky::Vec3 here = transform()->position();
    marker->SetPosition({here.x, playerCoM->position().y + heightDiff, here.z});
    const sky::Vec3 own = marker->eulerAngles();
    marker->SetEulerAngles({own.x, transform()->eulerAngles().y, own.z});
}
