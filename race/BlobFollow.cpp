#include "race/BlobFollow.h"

#include "platform/core/Register.h"

SKY_REGISTER(BlobFollow) {
    t.Field("blob", &BlobFollow::blob);
    t.Field("heightDiff", &BlobFollow::heightDiff);
    t.Field("playerCoM", &BlobFollow::playerCoM);
}

void BlobFollow::Update() {
    if (!blob || !playerCoM) return;
    sky::Transform* marker = blob->transform();
    const sky::Vec3 here = transform()->position();
    marker->SetPosition({here.x, playerCoM->position().y + heightDiff, here.z});
    const sky::Vec3 own = marker->eulerAngles();
    marker->SetEulerAngles({own.x, transform()->eulerAngles().y, own.z});
}
