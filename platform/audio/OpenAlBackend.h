#pragma once
// Sound through OpenAL Soft. The device opens on the first play; if there is none, the backend says so once
// in the log and carries on silently (as NullAudioBackend does), so the game never fails for want of sound.
// One OpenAL buffer per clip, made on its first play; voices are OpenAL sources from a pool of kMaxVoices.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/NullAudioBackend.h"

namespace sky {

class OpenAlBackend final : public AudioBackend {
public:
    static constexpr int kMaxVoices = 32;

    OpenAlBackend() = default;
    ~OpenAlBackend() override;
    OpenAlBackend(const OpenAlBackend&) = delete;
    OpenAlBackend& operator=(const OpenAlBackend&) = delete;

    VoiceId Play(const AudioClip& clip, float volume, float pitch, bool loop) override;
    void SetVolume(VoiceId voice, float volume) override;
    void SetPitch(VoiceId voice, float pitch) override;
    void SetLoop(VoiceId voice, bool loop) override;
    void Stop(VoiceId voice) override;
    bool IsPlaying(VoiceId voice) override;
    void SetPaused(bool paused) override;
    void Update(double realDelta) override;
    bool audible() const override { return open_; }

    // Opens the device now (it otherwise opens on the first play); false if there is none.
    bool Open();
    // The source's pitch and gain as OpenAL holds them, for checks; false if the voice ended.
    bool SourceState(VoiceId voice, float& gain, float& pitch) const;
    std::string deviceName() const;

private:
    struct Voice {
        VoiceId id;
        uint32_t source;  // ALuint
    };
    const Voice* Find(VoiceId id) const;
    uint32_t BufferFor(const AudioClip& clip);
    uint32_t FreeSource();

    bool tried_ = false;                    // opening was attempted
    bool open_ = false;                     // a device and context are current
    void* device_ = nullptr;                // ALCdevice*
    void* context_ = nullptr;               // ALCcontext*
    std::map<uint64_t, uint32_t> buffers_;  // clip id -> ALuint buffer
    std::vector<uint32_t> idleSources_;
    std::vector<Voice> voices_;
    VoiceId next_ = 1;
    bool paused_ = false;
    NullAudioBackend silent_;  // stands in when there is no device
};

}  // namespace sky
