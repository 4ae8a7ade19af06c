#pragma once
// The engine's sound: owns the backend (OpenAL windowed, the silent twin headless and in tests), keeps the
// global pause and, once a frame after the late frame steps, hands the sources' live volume and pitch to
// their voices and frees the voices that ended.
#include <memory>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/core/EngineModule.h"

namespace sky {

class AudioSource;
class Engine;

class AudioModule final : public EngineModule {
public:
    explicit AudioModule(std::unique_ptr<AudioBackend> backend);

    // The engine's audio module; one with the silent backend is added on first use if none was installed.
    static AudioModule& Of(Engine& engine);

    AudioBackend& backend() { return *backend_; }
    bool paused() const { return paused_; }
    void SetPaused(bool paused);

    void AfterLateUpdate() override;

    // Sources register while they live so the module can follow their settings.
    void Add(AudioSource* source);
    void Remove(AudioSource* source);

private:
    std::unique_ptr<AudioBackend> backend_;
    std::vector<AudioSource*> sources_;
    bool paused_ = false;
};

}  // namespace sky
