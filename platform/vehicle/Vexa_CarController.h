#pragma once
// The vehicle package's car: a rigid body on Bullet's raycast vehicle with four (or more) Vexa_Wheel children.
// Every frame it reads its driving inputs (the player's controls, unless an AI or other code drives it); every
// physics step it steers, drives along a torque curve up to its top speed, brakes, pushes down with speed,
// balances its axles with anti-roll bars and keeps itself upright and still at rest. Tuning comes from the
// car's template file as these fields.
//
// The game derives its own car class from this one and changes it through the virtual steps below: the frame
// and physics-step gates, the input source, a last word on the inputs before each drive step, the boost step,
// collision impacts and the camera set-up.
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/vehicle/Vexa_Inputs.h"

class btRaycastVehicle;
struct btVehicleRaycaster;

namespace sky {

class PhysicsWorld;
class Rigidbody;
class Vexa_AIController;
class Vexa_Wheel;
struct Collision;

class Vexa_CarController : public Component {
    SKY_TYPE(Vexa_CarController)
public:
    Vexa_CarController();
    ~Vexa_CarController() override;

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDisable() override;
    void OnCollisionEnter(const Collision& collision) override;

    // Inputs for a car driven by code (AI, automation): the same overloads as Vexa_Inputs.
    void SetInput(float throttle, float brake, float steer);
    void SetInput(float throttle, float brake, float steer, float handbrake);
    void SetInput(float throttle, float brake, float steer, float clutch, float handbrake);
    void SetInput(float throttle, float brake, float steer, float clutch, float handbrake, float boost);
    void SetInputs(const Vexa_Inputs& in) { inputs = in; }

    const std::vector<Vexa_Wheel*>& wheels() const { return wheels_; }
    int GroundedWheelCount() const;
    bool AllWheelsGrounded() const;  // every wheel reports ground contact
    bool isPlayerVehicle() const;    // tagged "Player"

    // The AI that feeds this car's inputs just before each drive step (set by Vexa_AIController).
    void SetAutopilot(Vexa_AIController* ai) { autopilot_ = ai; }

    // ---- tuning (from the car's template) ----
    // Engine
    float maxEngineForce = 9000;  // drive force at a standstill, all driven wheels together, N
    float maxSpeed = 150;         // top speed, km/h
    float reverseForce = 4500;    // drive force backwards, N
    float maxReverseSpeed = 30;   // km/h
    // Brakes
    float brakeForce = 15000;     // full braking force, all wheels together, N
    float handbrakeForce = 9000;  // full handbrake force on the handbrake wheels, N
    float handbrakeGrip = 0.45f;  // grip of the handbrake wheels while it is pulled, fraction
    // Steering
    float maxSteerAngle = 32;         // wheel angle at full lock when slow, degrees
    float highSpeedSteerAngle = 8;    // wheel angle at full lock at highSpeedSteerSpeed and above, degrees
    float highSpeedSteerSpeed = 130;  // km/h
    float steerRate = 160;            // how fast the wheels turn, degrees per second
    // Grip and balance
    float downforce = 2.0f;        // push toward the road per (m/s)^2 of speed, N
    float antiRoll = 9000;         // anti-roll bar stiffness per axle, N per full travel difference
    float stabilityAssist = 0.6f;  // 0..1: damps roll and pitch while on the road, rights the car
    float maxYawRate = 2.6f;       // spin about the vertical is held below this on the road, rad/s
    float restHoldSpeed = 0.5f;    // below this with no throttle the brakes hold the car still, m/s
    // Boost
    bool useBoost = true;              // the boost feature is on
    float boost = 100;                 // reserve, 0..100 (the value here is the starting reserve)
    float boostConsumption = 25;       // reserve used per second of boosting
    float boostForce = 6000;           // extra drive force while boosting, N
    float boostSpeedBonus = 30;        // extra top speed while boosting, km/h
    float boostRegeneration = 0;       // reserve regained per second after boostRegenerationDelay, 0 = never
    float boostRegenerationDelay = 3;  // seconds after the last boost
    // Contacts
    float minimumCollisionForce = 5;  // impacts at or above this relative speed run OnImpact, m/s
    // Control
    bool canControl = true;           // accepts control (inputs are applied)
    bool externalController = false;  // driven by code (AI, automation), not by the player's controls

    // ---- live state ----
    Ref<Rigidbody> rigid;      // the car's rigid body (found at creation)
    Vexa_Inputs inputs;        // what the car uses this step
    float speed = 0;           // ground speed, km/h (>= 0)
    float forwardSpeed = 0;    // along the car's nose, km/h (negative: rolling backwards)
    bool isBoosting = false;   // boost force applied this step
    float timeSinceBoost = 0;  // seconds since the boost was last used
    int32_t currentGear = 1;   // derived from speed: -1 reverse, 0 neutral, 1..5 forward
    float engineRPM = 800;     // derived from speed and gear, for sounds

    // Sound and effect hooks (may be empty).
    std::function<void(bool playing)> onBoostSound;  // boost sound starts (true) or stops (false)
    std::function<void(int clip)> onBlowOff;         // blow-off: clip index from sky::Random
    int blowOffClipCount = 0;                        // clips the blow-off hook chooses from
    std::function<void(const Collision&, float impactSpeed)> onImpactEffect;  // damage and sparks
    bool boostSoundPlaying() const { return boostSoundPlaying_; }

protected:
    // Frame gate: false skips this frame's input reading.
    virtual bool FrameGate() { return true; }
    // Physics-step gate: false skips the whole drive step (nothing is applied to the car).
    virtual bool PhysicsGate() { return true; }
    // Input source of a car that the player drives: fills `inputs` (default: the input manager).
    virtual void ReadPlayerInputs();
    // Every drive step, once this step's inputs are in (the player's controls or the AI's), before they are
    // applied: the place for rules that override any driver (a finish line that brakes every car).
    virtual void BeforeDrive() {}
    // Boost: decides isBoosting and spends the reserve (default: boost input held with reserve left).
    virtual void BoostStep(float dt);
    // A collision at or above minimumCollisionForce (default: the impact effect hook).
    virtual void OnImpact(const Collision& collision);
    // At start-up: a player car registers with the vehicle registry and the chase camera follows it.
    virtual void SetupCamera();

    void StartBoostSound();
    void StopBoostSound();
    void PlayBlowOff();

private:
    bool EnsureVehicle();
    void DropVehicle();
    void Drive(float dt);
    void ApplySteering(float dt, float speedMs);
    void ApplyEngineAndBrakes(float dt, float speedMs);
    void ApplyBalance(float dt, float speedMs);
    void HoldStill();
    void ReadWheels();
    void UpdateGearAndRpm();

    std::vector<Vexa_Wheel*> wheels_;
    std::unique_ptr<btRaycastVehicle> vehicle_;
    std::unique_ptr<btVehicleRaycaster> raycaster_;
    PhysicsWorld* world_ = nullptr;
    Vexa_AIController* autopilot_ = nullptr;
    float steerAngle_ = 0;          // wheels' current angle, degrees
    bool brakeFromMotion_ = false;  // the brake held now was pressed while rolling forward
    bool boostSoundPlaying_ = false;
};

}  // namespace sky
