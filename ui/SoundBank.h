#pragma once
// The game's sound clips, set in the scene.
#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class SoundBank : public sky::Component {
    SKY_TYPE(SoundBank)
public:
    // The scene's sound bank, searched for again once the stored one is gone; may be none.
    static SoundBank* Instance();

    std::shared_ptr<sky::AudioClip> winLevelSound;   // held for a win jingle
    std::shared_ptr<sky::AudioClip> loseLevelSound;  // held for a lost level
    std::shared_ptr<sky::AudioClip> semaphore;       // the countdown beep

private:
    static inline sky::Ref<SoundBank> _instance;
};
