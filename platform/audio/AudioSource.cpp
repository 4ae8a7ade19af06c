#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/audio/AudioModule.h"
#include "platform/core/Engine.h"
#include "platform/core/Register.h"

namespace sky {

// Null when there is no current engine; callers then do nothing.
AudioBackend* AudioSource::Backend() const {
    Engine* engine = Engine::CurrentOrNull();
    return engine ? &AudioModule::Of(*engine).backend() : nullptr;
}

// Only volume is clamped, not the product: volume 1.5 at scale 0.5 gives 0.5, but 0.8 at scale 2
// gives 1.6.
float AudioSource::EffectiveVolume(float scale) const { return mute ? 0.0f : std::clamp(volume, 0.0f, 1.0f) * scale; }

void AudioSource::Play() {
    AudioBackend* backend = Backend();
    // A source on an inactive object, or disabled, plays nothing (as sound engines refuse it).
    if (!backend || !clip || !isActiveAndEnabled()) return;
    if (main_) backend->Stop(main_);
    main_ = backend->Play(*clip, EffectiveVolume(1), pitch, loop);
    // Remembering what the voice started with keeps Sync from sending it again.
    sentVolume_ = EffectiveVolume(1);
    sentPitch_ = pitch;
    sentLoop_ = loop;
}

void AudioSource::Stop() {
    AudioBackend* backend = Backend();
    if (!backend) return;
    if (main_) backend->Stop(main_);
    for (VoiceId v : oneShots_)
        backend->Stop(v);
    main_ = 0;
    oneShots_.clear();
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    AudioBackend* backend = Backend();
    if (!backend || !oneShot || !isActiveAndEnabled()) return;
    // Registers here if OnEnable has not yet done so, since Sync is what prunes ended one-shots.
    if (!registered_) {
        AudioModule::Of(Engine::Current()).Add(this);
        registered_ = true;
    }
    // A play that got no voice returns 0 and is not kept.
    if (const VoiceId v = backend->Play(*oneShot, EffectiveVolume(std::max(0.0f, volumeScale)), pitch, false))
        oneShots_.push_back(v);
}

bool AudioSource::isPlaying() const {
    AudioBackend* backend = Backend();
    return backend && main_ && backend->IsPlaying(main_);
}

void AudioSource::Sync(AudioBackend& backend) {
    std::erase_if(oneShots_, [&](VoiceId v) { return !backend.IsPlaying(v); });
    if (!main_) return;
    if (!backend.IsPlaying(main_)) {
        main_ = 0;
        return;
    }
    const float v = EffectiveVolume(1);
    // Sends only on a change, and stores the new value in the same step.
    if (v != sentVolume_) backend.SetVolume(main_, sentVolume_ = v);
    if (pitch != sentPitch_) backend.SetPitch(main_, sentPitch_ = pitch);
    if (loop != sentLoop_) backend.SetLoop(main_, sentLoop_ = loop);
}

void AudioSource::OnEnable() {
    AudioModule::Of(Engine::Current()).Add(this);
    registered_ = true;
    if (playOnAwake && clip) Play();
}

// The source stays registered while disabled; only OnDestroy removes it.
void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
    Stop();
    // The engine may already be gone at this point, so it is looked up without assuming one.
    if (Engine* engine = Engine::CurrentOrNull()) AudioModule::Of(*engine).Remove(this);
    registered_ = false;
}

SKY_REGISTER(AudioSource) {
    t.Field("clip", &AudioSource::clip);
    t.Field("volume", &AudioSource::volume);
    t.Field("pitch", &AudioSource::pitch);
    t.Field("loop", &AudioSource::loop);
    t.Field("playOnAwake", &AudioSource::playOnAwake);
    t.Field("mute", &AudioSource::mute);
    t.Method("Play", &AudioSource::Play);
    t.Method("Stop", &AudioSource::Stop);
}

}  // namespace sky
