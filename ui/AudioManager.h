#pragma once
// Plays the game's one-shot sound effects through one audio source.
#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Olvex {

class AudioManager : public sky::Component {
    SKY_TYPE(AudioManager)
public:
    void Awake() override;  // a scene without an audio source for the effects is reported at load
    void Start() override;
    // Sets the source's volume and pitch (they stay set for later effects) and plays the clip once,
    // overlapping whatever still plays. An absent clip plays nothing.
    void PlaySound(const std::shared_ptr<sky::AudioClip>& a, float volume, float pitch);

    sky::Ref<sky::AudioSource> audioPlayer;  // the first audio source on this object or below it
};

}  // namespace Olvex
