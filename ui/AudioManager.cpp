/*
 * Plays clips through a single AudioSource found on this object or below it. Awake stops with an
 * error if there is none, Start stores the one found, and PlaySound uses it, so Start has to run
 * first.
 */
#include "ui/AudioManager.h"

#include "platform/core/DataError.h"
#include "platform/core/GameObject.h"
#include "platform/core/Register.h"
#include "platform/core/Scene.h"

namespace Olvex {

SKY_REGISTER(AudioManager) { t.Field("audioPlayer", &AudioManager::audioPlayer); }

void AudioManager::Awake() {
    if (!GetComponentInChildren<sky::AudioSource>(true)) {
        const sky::Scene* scene = gameObject()->scene();
        throw sky::DataError(scene ? scene->path : "", gameObject()->Path(), "audioPlayer",
                             "the audio manager needs an AudioSource on its object or below it");
    }
}

// Uses the same lookup as Awake and replaces any value the field had.
void AudioManager::Start() { audioPlayer = GetComponentInChildren<sky::AudioSource>(true); }

void AudioManager::PlaySound(const std::shared_ptr<sky::AudioClip>& a, float volume, float pitch) {
    if (!a) return;
    audioPlayer->volume = volume;
    audioPlayer->pitch = pitch;
    audioPlayer->PlayOneShot(a);
}

}  // namespace Olvex
