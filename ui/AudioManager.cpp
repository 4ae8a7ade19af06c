#include "ui/AudioManager.h"

#include "platform/core/Register.h"

namespace Olvex {

SKY_REGISTER(AudioManager) { t.Field("audioPlayer", &AudioManager::audioPlayer); }

void AudioManager::Start() { audioPlayer = GetComponentInChildren<sky::AudioSource>(true); }

void AudioManager::PlaySound(const std::shared_ptr<sky::AudioClip>& a, float volume, float pitch) {
    if (!a) return;
    audioPlayer->volume = volume;
    audioPlayer->pitch = pitch;
    audioPlayer->PlayOneShot(a);
}

}  // namespace Olvex
