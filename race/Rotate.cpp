#include "race/Rotate.h"

#include "platform/core/Register.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

SKY_REGISTER(Rotate) {
    t.Field("rotateSpeed", &Rotate::rotateSpeed);
    t.Field("_rotate", &Rotate::_rotate);
}

void Rotate::Start() { _rotate = sky::Vec3(0, 0, 1) * rotateSpeed; }

void Rotate::Update() { transform()->Rotate(_rotate * sky::Time::smoothDeltaTime()); }
