#pragma once
// A sound emitter: one main clip played with Play (looping or not) plus any number of overlapping one-shots.
// Volume and pitch are live: changing them changes the main sound at the next frame; a one-shot keeps the
// volume and pitch it started with. Disabling or destroying the source stops everything it plays, and a
// disabled source (or one on an inactive object) plays nothing.
#include <memory>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace sky {

class AudioSource final : public Component {
    SKY_TYPE(AudioSource)
public:
    std::shared_ptr<AudioClip> clip;  // the main clip, for Play
    float volume = 1;                 // 0..1
    float pitch = 1;                  // playback speed factor; 1.5 plays higher and faster
    bool loop = false;                // the main clip starts over at its end
    bool playOnAwake = true;          // Play when the source is enabled
    bool mute = false;                // silent but still playing

    // Starts the main clip from its beginning (restarting it if it plays).
    void Play();
    // Stops the main clip and every one-shot of this source.
    void Stop();
    // Plays the clip once, overlapping whatever plays, at volume * volumeScale and the current pitch.
    void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1);
    // The main clip plays (under the global pause too).
    bool isPlaying() const;

    // Called by the audio module once a frame.
    void Sync(AudioBackend& backend);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    AudioBackend* Backend() const;
    float EffectiveVolume(float scale) const;

    VoiceId main_ = 0;
    std::vector<VoiceId> oneShots_;
    float sentVolume_ = -1;  // what the main voice was last given
    float sentPitch_ = -1;
    bool sentLoop_ = false;
    bool registered_ = false;
};

}  // namespace sky
