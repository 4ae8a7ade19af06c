#include "ui/AudioManager.h"

#include "platform/audio/AudioModule.h"
#include "platform/core/DataError.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Register.h"
#include "platform/core/Scene.h"
#include "platform/core/Settings.h"
#include "ui/MenuHost.h"
#include "ui/Switch.h"

namespace Olvex {

namespace {
const std::string kDefaultSaveKey = "_gameKey_";  // the game manager's default, for a scene without one
}  // namespace

SKY_REGISTER(AudioManager) {
    t.Field("home_SoundButtonImage", &AudioManager::home_SoundButtonImage);
    t.Field("soundOffSprite", &AudioManager::soundOffSprite);
    t.Field("soundOnSprite", &AudioManager::soundOnSprite);
    t.Field("audioPlayer", &AudioManager::audioPlayer);
    t.Field("soundSwitch", &AudioManager::soundSwitch);
    t.Method("ToggleSounds", &AudioManager::ToggleSounds);
    t.Method("ToggleAudioMute", &AudioManager::ToggleAudioMute);
    t.Method("AudioPaused", &AudioManager::AudioPaused);
}

void AudioManager::Awake() {
    std::string field, fault;
    if (!GetComponentInChildren<sky::AudioSource>(true))
        field = "audioPlayer", fault = "the audio manager needs an AudioSource on its object or below it";
    else if (home_SoundButtonImage && !soundOffSprite)
        field = "soundOffSprite", fault = "the sound button needs its picture for sound off";
    else if (home_SoundButtonImage && !soundOnSprite)
        field = "soundOnSprite", fault = "the sound button needs its picture for sound on";
    if (!field.empty()) {
        const sky::Scene* scene = gameObject()->scene();
        throw sky::DataError(scene ? scene->path : "", gameObject()->Path(), field, fault);
    }
    // The sound switches sit on the settings panel, hidden until it is opened: their data is checked now.
    for (Switch* sw : sky::FindObjectsOfType<Switch>(true))
        sw->CheckData();
}

void AudioManager::Start() {
    audioPlayer = GetComponentInChildren<sky::AudioSource>(true);
    const std::string key = SoundsKey();
    if (sky::Settings::HasKey(key)) ToggleAudioMute(sky::Settings::GetInt(key) == 1, false);
    else sky::Settings::SetInt(key, 0);
}

std::string AudioManager::SoundsKey() {
    const MenuHost* gm = MenuHost::Current();
    return (gm ? gm->SaveKey() : kDefaultSaveKey) + "sounds";
}

void AudioManager::PlaySound(const std::shared_ptr<sky::AudioClip>& a, float volume, float pitch) {
    if (!a) return;
    audioPlayer->volume = volume;
    audioPlayer->pitch = pitch;
    audioPlayer->PlayOneShot(a);
}

void AudioManager::PlayRandomisedSound(const std::vector<std::shared_ptr<sky::AudioClip>>& al, float volume,
                                       float pitch) {
    if (al.empty()) return;
    audioPlayer->volume = volume;
    audioPlayer->pitch = pitch;
    const auto& clip = al[size_t(sky::Random::Range(0, int(al.size())))];
    if (clip) audioPlayer->PlayOneShot(clip);
}

bool AudioManager::AudioPaused() const { return sky::AudioModule::Of(sky::Engine::Current()).paused(); }

void AudioManager::ToggleSounds() { StartCoroutine(ToggleSequence()); }

// The flag is read at the tap, so two quick taps both apply the same change.
sky::Coroutine AudioManager::ToggleSequence() {
    const bool wasOff = AudioPaused();
    co_await sky::WaitForSeconds(kToggleDelay);
    ToggleAudioMute(!wasOff, false);
    sky::Settings::SetInt(SoundsKey(), wasOff ? 0 : 1);
}

// Every source is stopped both ways, so nothing that played before the change resumes when sound comes back.
void AudioManager::ToggleAudioMute(bool state, [[maybe_unused]] bool isStart) {
    if (soundSwitch) soundSwitch->SetOn(!state);
    if (state) {
        if (home_SoundButtonImage) home_SoundButtonImage->sprite = soundOffSprite;
        StopEverySource();
    } else {
        StopEverySource();
        if (home_SoundButtonImage) home_SoundButtonImage->sprite = soundOnSprite;
    }
    StartCoroutine(DelayedMute(state));
}

sky::Coroutine AudioManager::DelayedMute(bool state) {
    co_await sky::WaitForSeconds(kMuteDelay);
    sky::AudioModule::Of(sky::Engine::Current()).SetPaused(state);
}

void AudioManager::StopEverySource() {
    for (sky::AudioSource* source : sky::Engine::Current().FindObjectsOfType<sky::AudioSource>(true))
        source->Stop();
}

}  // namespace Olvex
