#pragma once
// The chase camera's follow: stays `distance` behind and `height` above its target, turning and rising with
// smoothing, looking at the target, and widening its field of view from minimumFOV to maximumFOV with speed.
// It drives its own transform and hands the field of view to a Camera on its object or its children.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace sky {

class Camera;
class Vexa_CarController;

class Vexa_ChaseCamera : public Component {
    SKY_TYPE(Vexa_ChaseCamera)
public:
    void LateUpdate() override;

    // Places the camera at once (no smoothing), as after a respawn.
    void SnapToTarget();

    Ref<GameObject> target;     // the followed car; the registry's player vehicle when empty
    float distance = 7;         // behind the target, metres
    float height = 3;           // follow height above the target, metres
    float heightDamping = 4;    // how fast the height follows, 1/s
    float rotationDamping = 3;  // how fast the heading follows, 1/s
    float lookAtHeight = 1;     // aim this far above the target's origin, metres
    float minimumFOV = 55;      // field of view at rest, degrees
    float maximumFOV = 72;      // field of view at fovTopSpeed and above, degrees
    float fovTopSpeed = 150;    // km/h
    float fovDamping = 3;       // how fast the field of view follows, 1/s
    float fieldOfView = 55;     // current, degrees (applied to the camera)
    float targetSpeed = 0;      // the target's speed this frame, km/h

protected:
    // After the camera moved, with the target's speed (km/h): where the game adds effects.
    virtual void AfterFollow(float /*speedKmh*/) {}

private:
    GameObject* ResolveTarget();
    void Follow(float dt, bool snap);
    Ref<Camera> camera_;
    Ref<Vexa_CarController> targetCar_;  // the car of the target last followed, found once (a cast per component)
    float yaw_ = 0;                      // current heading, degrees
    float y_ = 0;                        // current height, world
    bool placed_ = false;
};

}  // namespace sky
