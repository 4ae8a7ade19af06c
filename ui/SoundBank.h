#pragma once
// The game's sound clips, set in the scene.
#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneSingleton.h"

class SoundBank : public sky::Component, public sky::SceneSingleton<SoundBank> {
    SKY_TYPE(SoundBank)
public:
    // Instance() (SceneSingleton): the scene's sound bank; may be none.

    std::shared_ptr<sky::AudioClip> winLevelSound;   // held for a win jingle
    std::shared_ptr<sky::AudioClip> loseLevelSound;  // held for a lost level
    std::shared_ptr<sky::AudioClip> semaphore;       // the countdown beep
};
