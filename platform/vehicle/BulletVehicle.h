#pragma once
// The car's adaptor to Bullet's raycast vehicle: the wheel rays (solid road only), the vehicle action in the
// physics world, one Bullet wheel per Vexa_Wheel, and the wheels' state read back after each step. The car
// controller decides the forces; this file is the only one of the car that speaks Bullet.
#include <memory>
#include <vector>

namespace sky {

class PhysicsWorld;
class Rigidbody;
class Transform;
class Vexa_Wheel;

class BulletVehicle {
public:
    BulletVehicle();
    ~BulletVehicle();
    BulletVehicle(const BulletVehicle&) = delete;
    BulletVehicle& operator=(const BulletVehicle&) = delete;

    // Keeps the vehicle in the body's world with one wheel per Vexa_Wheel (mounted where the wheel objects
    // stand), rebuilding it when the body was rebuilt. False while there is nothing to drive: no body in a
    // world yet, or no wheels.
    bool Ensure(Rigidbody* body, Transform* car, const std::vector<Vexa_Wheel*>& wheels);
    // Leaves the world; the wheels read as off the ground until it is rebuilt.
    void Drop(const std::vector<Vexa_Wheel*>& wheels);

    // Ground contact, spring length, contact point and spin of each wheel, as the last step left them.
    void ReadWheels(const std::vector<Vexa_Wheel*>& wheels) const;

    void SetSteering(const Vexa_Wheel& wheel, float degrees);
    // One wheel's drive force (N), brake (largest rolling impulse per step, N s) and friction coefficient.
    void SetWheel(const Vexa_Wheel& wheel, float engineForce, float brakeImpulse, float grip);
    void CutEngine(const std::vector<Vexa_Wheel*>& wheels);

private:
    struct Native;
    std::unique_ptr<Native> native_;
};

}  // namespace sky
