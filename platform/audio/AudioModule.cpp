#include "platform/audio/AudioModule.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/audio/OpenAlBackend.h"
#include "platform/core/Engine.h"
#include "platform/core/ModuleRegistry.h"

namespace sky {

AudioModule::AudioModule(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {}

AudioModule& AudioModule::Of(Engine& engine) {
    if (auto* m = engine.GetModule<AudioModule>()) return *m;
    return *engine.AddModule(std::make_unique<AudioModule>(std::make_unique<NullAudioBackend>()));
}

// The backend gets the flag too, since it must hold back voices started later.
void AudioModule::SetPaused(bool paused) {
    paused_ = paused;
    backend_->SetPaused(paused);
}

// A second Add is ignored, as both OnEnable and PlayOneShot may register a source.
void AudioModule::Add(AudioSource* source) {
    if (std::find(sources_.begin(), sources_.end(), source) == sources_.end()) sources_.push_back(source);
}

// The list holds raw pointers, so a source must be removed before it dies.
void AudioModule::Remove(AudioSource* source) { std::erase(sources_, source); }

void AudioModule::AfterLateUpdate() {
    for (AudioSource* s : sources_)
        s->Sync(*backend_);
    backend_->Update(Engine::Current().time().unscaledDeltaTime);
}

namespace {
// Headless runs have no sound device by design; the windowed game tries OpenAL and falls back to silence.
const bool installed =
    ModuleRegistry::AddModule({"audio", 20, [](Engine& engine, const ModuleOptions& options) {
                                   std::unique_ptr<AudioBackend> backend;
                                   if (options.headless) backend = std::make_unique<NullAudioBackend>();
                                   else backend = std::make_unique<OpenAlBackend>();
                                   engine.AddModule(std::make_unique<AudioModule>(std::move(backend)));
                               }});
}  // namespace

}  // namespace sky
