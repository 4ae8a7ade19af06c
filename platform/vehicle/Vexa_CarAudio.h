#pragma once
// A car's own sounds: its engine loop, whose pitch follows the car's speed and whose volume rises with the
// throttle, and the tyre squeal loop, whose volume follows how fast the car slides sideways, both on looping
// audio sources of the car's (authored in its template); and one-shots on a third source: a knock, a thump or a
// crash by how hard the car hits something, and the boost's whoosh. The one-shots come through the car's
// impact and boost-sound hooks, which this takes unless something else set them first. The game's sound has no
// positions, so other cars fade with their distance from the main camera and fall silent beyond hearingDistance; the
// player's car is always heard in full.
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace sky {

class AudioClip;
class AudioSource;
class Vexa_CarController;

class Vexa_CarAudio final : public Component {
    SKY_TYPE(Vexa_CarAudio)
public:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    Ref<AudioSource> engineSource;   // plays the car's engine loop (recorded at idle)
    Ref<AudioSource> skidSource;     // plays the tyre squeal loop; may be empty
    float idlePitch = 1;             // engine pitch standing still
    float topPitch = 2.4f;           // engine pitch at the car's top speed
    float throttlePitch = 0.12f;     // extra pitch with the throttle held (the engine pulling), at full throttle
    float idleVolume = 0.35f;        // engine volume off the throttle, 0..1
    float fullVolume = 0.8f;         // engine volume at full throttle, 0..1
    float skidVolume = 0.7f;         // squeal volume at skidFullSlip, 0..1
    float skidStartSlip = 2.5f;      // sideways sliding speed where the squeal starts, m/s
    float skidFullSlip = 7;          // sideways sliding speed of the full squeal, m/s
    float response = 10;             // how quickly pitch and volume follow the car, 1/s
    float otherCarsVolume = 0.6f;    // other cars' loudness next to the camera, fraction of the player's
    float hearingDistance = 60;      // other cars beyond this far from the camera are silent, metres
    Ref<AudioSource> effectsSource;  // plays the one-shots below; may be empty
    std::shared_ptr<AudioClip> impactLight;   // a knock, below mediumImpactSpeed
    std::shared_ptr<AudioClip> impactMedium;  // a thump, from mediumImpactSpeed
    std::shared_ptr<AudioClip> impactHeavy;   // a crash, from heavyImpactSpeed
    float mediumImpactSpeed = 9;              // m/s of closing speed
    float heavyImpactSpeed = 16;              // m/s; impacts this hard and harder play at full volume
    std::shared_ptr<AudioClip> boostClip;     // played as the boost starts

    // What the sounds are set to this frame (for the sources and for tests).
    float enginePitch = 1;
    float engineVolume = 0;
    float squealVolume = 0;

private:
    float Nearness() const;
    float SlideSpeed() const;
    void PlayImpact(float speed);
    void PlayBoost();

    Ref<Vexa_CarController> car_;  // the car this belongs to (weak: the car may go first)
    bool ownsImpactHook_ = false;  // the car's hooks were empty and point here
    bool ownsBoostHook_ = false;
};

}  // namespace sky
