#pragma once
// Lays a trail of waypoint copies along its own path: a copy of WpObj where it starts, then another each time
// it has moved DistToIns from the last one, each under wayPointHolder. A spacing of 0 or less is refused when
// the scene loads (it would lay a copy every frame).
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Template.h"

namespace sky {
class Transform;
}  // namespace sky

class WayPointsIns : public sky::Component {
    SKY_TYPE(WayPointsIns)
public:
    void Awake() override;
    void Start() override;
    void Update() override;

    sky::TemplateRef WpObj;                   // the waypoint object copied
    sky::Vec3 StartP{0};                      // where the last copy was laid, world
    float DistToIns = 0;                      // spacing between copies, metres (> 0)
    sky::Ref<sky::Transform> wayPointHolder;  // parent of the copies

private:
    void LayCopy();
};
