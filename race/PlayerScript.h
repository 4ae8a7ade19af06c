#pragma once
// The game's part of the player's car (which also carries the VehicleController, a rigid body and the tag
// "Player"): its id from the object's name, the chase camera's field of view and height by car size, the start
// boost's particle effects, the finish (score bonuses, then the win one second later), the respawn at the last
// checkpoint after a fall into an "Out" volume, and the road contact that lets the car pitch and roll only
// while it is over the road.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Coroutine.h"
#include "platform/core/Ref.h"
#include "race/CarType.h"

namespace sky {
class ParticleSystem;
class Rigidbody;
}  // namespace sky

class PlayerScript : public sky::Component {
    SKY_TYPE(PlayerScript)
public:
    void Start() override;
    void OnTriggerEnter(sky::Collider& other) override;
    void OnTriggerStay(sky::Collider& other) override;
    void OnTriggerExit(sky::Collider& other) override;

    void SetCarID();
    float GetMaxFOV() const;     // the chase camera's widest field of view for this car's size, degrees
    float GetMinFOV() const;     // ... narrowest, degrees
    float GetCamHeight() const;  // the chase camera's follow height, world units
    void StartBoostFX();
    void StopBoostFX();
    // Puts the car back on the track at its respawn waypoint, facing the next one.
    void RespawnPlayer();
    // The win sequence: bonuses now, the win one second of game time later (if the level has not failed).
    sky::Coroutine Win();
    void StartWin() { StartCoroutine(Win()); }  // Win as a registered operation

    sky::Ref<sky::Rigidbody> rig;                      // the car's own rigid body
    sky::Ref<sky::ParticleSystem> introBoostFX_right;  // right start-boost effect, may be empty
    sky::Ref<sky::ParticleSystem> introBoostFX_left;   // left start-boost effect, may be empty
    bool introBoostFXPlaying = false;                  // the boost effects are started and not stopped
    std::string carID;                                 // model name, from the object's name
    CarType carType = CarType::small;                  // size class

    // Score bonuses at the finish.
    static constexpr int32_t kFinishBonus = 50;
    static constexpr int32_t kFirstPlaceBonus = 100;
    static constexpr int32_t kSecondPlaceBonus = 50;
    static constexpr int32_t kThirdPlaceBonus = 25;
    static constexpr float kRespawnDrop = 3;  // the respawned car falls this far onto the road, world units

private:
    void AddFinishBonuses();
};
