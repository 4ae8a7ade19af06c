#pragma once
// One wheel of a car: a child object of the car placed at the wheel's suspension mount. The car's controller
// casts the wheel's ray down from there each physics step and reports ground contact here. Tuning is data
// (the car's template file).
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace sky {

class Vexa_CarController;

class Vexa_Wheel final : public Component {
    SKY_TYPE(Vexa_Wheel)
public:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;  // places the wheel model (steer, spin, suspension)

    bool isGrounded() const { return grounded; }

    // An angle brought within one turn (-360..360, the sign of `degrees`), to the bit what std::fmod(degrees,
    // 360) gives: a wheel's roll grows with the distance driven, and fmod works a large angle's remainder out
    // digit by digit.
    static float WithinTurn(float degrees);

    float radius = 0.36f;               // metres
    float suspensionDistance = 0.3f;    // rest length of the spring below the mount, metres
    float suspensionStiffness = 30;     // spring rate per kilogram of car, 1/s^2
    float dampingCompression = 2.6f;    // damping while compressing, per kilogram, 1/s
    float dampingRelaxation = 3.8f;     // damping while extending, per kilogram, 1/s
    float maxSuspensionTravel = 0.25f;  // how far the spring may compress, metres
    float grip = 2.4f;                  // friction coefficient against the road
    float rollInfluence = 0.05f;        // 0..1: how much of the side force rolls the body (low: less roll)
    bool steer = false;                 // turned by the steering
    bool power = true;                  // driven by the engine
    bool handbrake = false;             // locked by the handbrake
    Ref<GameObject> wheelModel;         // visual wheel placed at the contact each frame (may be empty)

    // Live state, written by the controller after every physics step.
    bool grounded = false;       // the ray touches the road
    Vec3 groundPoint{0};         // where, world
    Vec3 groundNormal{0, 1, 0};  // surface normal there
    float compression = 0;       // 0 (spring at rest length or longer) .. 1 (fully compressed)
    float extension = 1;         // 0 (fully compressed) .. 1 (hanging free), for the anti-roll bars
    float steerAngle = 0;        // degrees
    float spin = 0;              // rolled angle, degrees
    float suspensionLength = 0;  // current length, metres
    int index = -1;              // wheel number in the car's vehicle

private:
    struct Live;
    void PlaceModel();
    static void PlaceForPicture(Live& live);

    Live* live_ = nullptr;                    // the engine's wheels, while enabled
    float turnedSteer_ = 0;                   // degrees
    Quat steerTurn_ = glm::identity<Quat>();  // the model's turn about the mount's up, by turnedSteer_
};

}  // namespace sky
