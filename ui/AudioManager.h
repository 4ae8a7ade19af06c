#pragma once
// Plays the game's one-shot sound effects through one audio source and keeps the player's sound on/off
// choice: stored in the settings store under the game's save key + "sounds" (1 off, 0 on) and applied
// through the engine's global audio pause, with the main menu's sound button and the settings panel's
// sound switch showing the choice.
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Coroutine.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "ui/Switch.h"

namespace Olvex {

class AudioManager : public sky::Component {
    SKY_TYPE(AudioManager)
public:
    void Awake() override;  // a scene without an audio source for the effects is reported at load
    // Finds the effects' source and applies the stored choice; a first run stores 0 (sound on).
    void Start() override;

    // Sets the source's volume and pitch (they stay set for later effects) and plays the clip once,
    // overlapping whatever still plays. An absent clip plays nothing.
    void PlaySound(const std::shared_ptr<sky::AudioClip>& a, float volume, float pitch);
    // One clip of the list drawn uniformly; an absent entry drawn plays nothing, an empty list nothing at all.
    void PlayRandomisedSound(const std::vector<std::shared_ptr<sky::AudioClip>>& al, float volume, float pitch);
    bool AudioPaused() const;  // the engine's global audio pause: sound is off
    // The sound button: flips the choice 0.15 s of game time after the tap and stores it.
    void ToggleSounds();
    // Mutes (state true) or unmutes: the button's picture and the switch's position, every source stopped,
    // the global pause 0.1 s later.
    void ToggleAudioMute(bool state, bool isStart);
    // The settings key of the choice: the game's save key + "sounds".
    static std::string SoundsKey();

    sky::Ref<sky::Image> home_SoundButtonImage;   // main menu's sound button picture, may be absent
    std::shared_ptr<sky::Sprite> soundOffSprite;  // shown on it while sound is off
    std::shared_ptr<sky::Sprite> soundOnSprite;   // shown on it while sound is on
    sky::Ref<sky::AudioSource> audioPlayer;       // the first audio source on this object or below it
    sky::Ref<Switch> soundSwitch;                 // the settings panel's sound switch, may be absent: it is put
                                                  // in the position of the choice at start and at every change

    static constexpr float kToggleDelay = 0.15f;  // tap to change, seconds of game time
    static constexpr float kMuteDelay = 0.1f;     // change to the global pause, seconds of game time

private:
    sky::Coroutine ToggleSequence();
    sky::Coroutine DelayedMute(bool state);
    static void StopEverySource();
};

}  // namespace Olvex
