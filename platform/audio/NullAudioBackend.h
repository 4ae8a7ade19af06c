#pragma once
// The silent audio backend: keeps voices as timers (a clip of L seconds at pitch p plays for L / p seconds
// of real time, not while paused) and records every play with its clip, volume and pitch, so tests can
// check what the game would have sounded like.
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace sky {

class NullAudioBackend final : public AudioBackend {
public:
    struct PlayRecord {
        std::string clip;  // the clip's file name under assets/ (or its given name)
        float volume;      // 0..1, as handed to the voice
        float pitch;       // 1 is the recorded pitch
        bool loop;
        bool startedPaused;
    };

    VoiceId Play(const AudioClip& clip, float volume, float pitch, bool loop) override;
    void SetVolume(VoiceId voice, float volume) override;
    void SetPitch(VoiceId voice, float pitch) override;
    void SetLoop(VoiceId voice, bool loop) override;
    void Stop(VoiceId voice) override;
    bool IsPlaying(VoiceId voice) override;
    void SetPaused(bool paused) override;
    void Update(double realDelta) override;
    bool audible() const override { return false; }

    const std::vector<PlayRecord>& plays() const { return plays_; }
    void ClearPlays() { plays_.clear(); }
    int playingCount() const { return int(voices_.size()); }
    bool paused() const { return paused_; }
    // The current volume and pitch of a live voice (for checks of live changes); false if it ended.
    bool VoiceState(VoiceId voice, float& volume, float& pitch) const;

private:
    struct Voice {
        VoiceId id;
        double remaining;  // seconds of clip left at pitch 1
        float volume;
        float pitch;
        bool loop;
    };
    Voice* Find(VoiceId id);

    std::vector<PlayRecord> plays_;
    std::vector<Voice> voices_;
    VoiceId next_ = 1;
    bool paused_ = false;
};

}  // namespace sky
