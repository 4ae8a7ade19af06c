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

void BlobFollow::OnEnable() {
    sky::Engine& engine = gameObject()->engine();
    live_ = &engine.Local<Live>();
    if (!live_->renderer) live_->renderer = engine.GetModule<sky::RenderModule>();
    live_->followers.push_back(this);
}

void BlobFollow::OnDisable() {
    if (live_) std::erase(live_->followers, this);
}

void BlobFollow::Update() {
    if (live_->renderer && !live_->renderer->drawsFrames) {
        if (!live_->pictureStep) KeepPictureStep();
        return;
    }
    Follow();
}

void BlobFollow::KeepPictureStep() {
    sky::Engine& engine = gameObject()->engine();
    sky::RenderModule* renderer = engine.GetModule<sky::RenderModule>();
    if (!renderer) return;
    // Before the name tags, which hang from markers kept over their cars.
    renderer->SetPictureStep(live_, 100, [live = live_] {
        for (BlobFollow* follower : std::vector<BlobFollow*>(live->followers))
            follower->Follow();
    });
    live_->pictureStep = true;
}

void BlobFollow::Follow() {
    if (!blob || !playerCoM) return;
    sky::Transform* marker = blob->transform();
    const sky::Vec3 here = transform()->position();
    marker->SetPosition({here.x, playerCoM->position().y + heightDiff, here.z});
    const sky::Vec3 own = marker->eulerAngles();
    marker->SetEulerAngles({own.x, transform()->eulerAngles().y, own.z});
}
