#pragma once
// The vehicle package's car: a rigid body on a raycast vehicle (BulletVehicle) with four (or more) Vexa_Wheel
// children. Every physics step it asks its one input source for the inputs (the player's controls, an AI
// driver, automation or a bot), then steers, drives along a torque curve up to its top speed, brakes, pushes
// down with speed, balances its axles with anti-roll bars and keeps itself upright and still at rest. Its
// tuning is a Vexa_CarSettings record from the car's template; the fields below it are live state.
//
// The game derives its own car class from this one and changes it through the virtual steps below: the
// physics-step gate, a last word on the inputs, the boost step, collision impacts, the camera set-up and the
// brake-zone flag handed to the player's controls.
#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/vehicle/BulletVehicle.h"
#include "platform/vehicle/Vexa_CarSettings.h"
#include "platform/vehicle/Vexa_Inputs.h"

namespace sky {

class Rigidbody;
class Vexa_InputSource;
class Vexa_Wheel;
struct Collision;

class Vexa_CarController : public Component {
    SKY_TYPE(Vexa_CarController)
public:
    Vexa_CarController();
    ~Vexa_CarController() override;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDisable() override;
    void OnCollisionEnter(const Collision& collision) override;

    // Who drives this car (not owned; a source that goes away first sets it back to none). Without one, a
    // player's car takes the player's driver of the input manager (the controls, or automation or a bot that
    // took them over) and any other car stands with its inputs released.
    void SetInputSource(Vexa_InputSource* source) { source_ = source; }
    Vexa_InputSource* inputSource() const { return source_; }
    Vexa_InputSource* ActiveInputSource() const;

    const std::vector<Vexa_Wheel*>& wheels() const { return wheels_; }
    int GroundedWheelCount() const;
    bool AllWheelsGrounded() const;  // every wheel reports ground contact
    bool isPlayerVehicle() const;    // tagged "Player"

    // The flag the player's controls get with each read (the game's brake zones turn steering into braking).
    virtual bool IsSpecialBreakControlActive() const { return false; }

    Vexa_CarSettings settings;  // tuning, from the car's template

    // ---- live state ----
    Ref<Rigidbody> rigid;      // the car's rigid body (found at creation)
    bool canControl = true;    // accepts control: when false the inputs are released
    Vexa_Inputs inputs;        // what the car uses this step, after its own rules
    float speed = 0;           // ground speed, km/h (>= 0)
    float forwardSpeed = 0;    // along the car's nose, km/h (negative: rolling backwards)
    float boost = 100;         // boost reserve left, 0..100 (settings.boostReserve at creation)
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

    // The boost only works with this much reserve left and the throttle held at least this far.
    static constexpr float kBoostMinReserve = 5;
    static constexpr float kBoostMinThrottle = 0.75f;
    static constexpr float kBoostMaxReserve = 100;

protected:
    // Physics-step gate: false skips the whole drive step (the source is not asked, nothing is applied).
    virtual bool PhysicsGate() { return true; }
    // Every drive step, once the source's inputs are in `inputs` and before the package's own rules: the place
    // for rules that override any driver (a finish line that brakes every car).
    virtual void AdjustInputs() {}
    // Boost: decides isBoosting and spends the reserve (default: boost input held with reserve left).
    virtual void BoostStep(float dt);
    // A collision at or above settings.minimumCollisionForce (default: the impact effect hook).
    virtual void OnImpact(const Collision& collision);
    // At start-up: a player car registers with the vehicle registry and the chase camera follows it.
    virtual void SetupCamera();

    void StartBoostSound();
    void StopBoostSound();
    void PlayBlowOff();

private:
    void ReadInputs(float dt);
    void Drive(float dt);
    void ApplySteering(float dt);
    void ApplyEngineAndBrakes(float dt, float speedMs);
    void ApplyBalance(float dt, float speedMs);
    void HoldStill();
    void UpdateGearAndRpm();

    std::vector<Vexa_Wheel*> wheels_;
    BulletVehicle vehicle_;
    Vexa_InputSource* source_ = nullptr;
    float steerAngle_ = 0;          // wheels' current angle, degrees
    bool brakeFromMotion_ = false;  // the brake held now was pressed while rolling forward
    bool boostSoundPlaying_ = false;
};

}  // namespace sky
