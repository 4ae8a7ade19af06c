#pragma once
// The sound device behind the audio module: plays clips on voices with a volume and pitch, and pauses
// everything at once. OpenAlBackend drives OpenAL Soft; NullAudioBackend is its silent twin for headless
// runs and tests, which records what was played.
#include <cstdint>

namespace sky {

class AudioClip;

using VoiceId = uint32_t;  // 0 is never a voice

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // Starts the clip on a new voice; 0 if it cannot (no free voice). While paused it starts paused.
    virtual VoiceId Play(const AudioClip& clip, float volume, float pitch, bool loop) = 0;
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    virtual void SetPitch(VoiceId voice, float pitch) = 0;
    virtual void SetLoop(VoiceId voice, bool loop) = 0;
    virtual void Stop(VoiceId voice) = 0;
    // False once the voice ended (or was stopped); a paused voice is still playing.
    virtual bool IsPlaying(VoiceId voice) = 0;
    // Pauses (or resumes) every voice; voices started while paused wait for the resume.
    virtual void SetPaused(bool paused) = 0;
    // Once a frame: frees the voices that ended. `realDelta` is the frame's real time, in seconds.
    virtual void Update(double realDelta) = 0;
    // Whether sound reaches a device (false for the silent twin).
    virtual bool audible() const = 0;
};

}  // namespace sky
