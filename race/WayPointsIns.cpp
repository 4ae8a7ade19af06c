#include "race/WayPointsIns.h"

#include "platform/core/DataError.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Register.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"

SKY_REGISTER(WayPointsIns) {
    t.Field("WpObj", &WayPointsIns::WpObj);
    t.Field("StartP", &WayPointsIns::StartP);
    t.Field("DistToIns", &WayPointsIns::DistToIns);
    t.Field("wayPointHolder", &WayPointsIns::wayPointHolder);
}

void WayPointsIns::Awake() {
    if (DistToIns > 0) return;
    const sky::Scene* scene = gameObject()->scene();
    throw sky::DataError(scene ? scene->path : "", gameObject()->Path(), "DistToIns",
                         "the spacing between waypoint copies must be more than 0 metres");
}

void WayPointsIns::Start() {
    StartP = transform()->position();
    LayCopy();
}

void WayPointsIns::Update() {
    const sky::Vec3 here = transform()->position();
    if (glm::length(here - StartP) < DistToIns) return;
    StartP = here;
    LayCopy();
}

void WayPointsIns::LayCopy() {
    if (!WpObj) return;
    sky::Engine::Current().Instantiate(*WpObj, StartP, sky::Quat(1, 0, 0, 0), wayPointHolder.get());
}
