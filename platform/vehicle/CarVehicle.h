#pragma once
// Bullet's raycast vehicle with its step done here, to the same numbers: every wheel's mount, spring, ground
// ray, suspension push, tyre friction and spin, each float worked in the order Bullet works it, so a race is
// the same race to the last bit. What Bullet works out and nothing reads is left out: the wheels' world frames
// (Bullet builds each one twice a step, a pair of turns and two matrix products; the tyre friction needs only
// its axle, one column), the car's speed in km/h, and a second placing of each wheel's mount before its ray.
#include <vector>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

namespace sky {

class CarVehicle : public btRaycastVehicle {
public:
    CarVehicle(const btVehicleTuning& tuning, btRigidBody* chassis, btVehicleRaycaster* caster);

    // One step of the car: the wheels' rays and springs, their pushes on the body, friction, spin.
    void updateVehicle(btScalar step) override;
    // The rays alone, for a car that does not move under forces (kinematic): where each wheel meets the ground.
    void FindGround();

private:
    // The wheel's mount, spring direction and axle in the world, from the body's pose.
    void PlaceWheel(btWheelInfo& wheel) const;
    // The wheel's ray down its spring: ground contact, spring length, and how fast the spring closes.
    void CastWheel(btWheelInfo& wheel);
    // The axle of the wheel's frame as Bullet builds it (turned by its steering, then by its spin).
    static btVector3 FrameAxle(const btWheelInfo& wheel);
    // The suspension pushes of the last rays.
    void PushSprings(btScalar step);
    // Grip across each tyre and drive or rolling resistance along it, as impulses on the body.
    void Friction(btScalar step);
    // Each wheel's turn this step: rolled by the ground's speed along it, or freewheeling in the air.
    void Spin(btScalar step);
    // Drive or brake impulse of one grounded wheel along its rolling direction.
    btScalar RollingImpulse(const btWheelInfo& wheel, const btVector3& forward, int wheelsOnGround) const;

    btVehicleRaycaster* caster_;  // the base keeps its own out of reach
    btRigidBody* ground_;         // Bullet's fixed body: the ground every wheel stands on, of infinite mass
    // Per wheel, this step's friction frame on the ground and the impulses along it.
    std::vector<btVector3> axle_, forward_;
    std::vector<btScalar> forwardImpulse_, sideImpulse_;
};

}  // namespace sky
