/*
 * Imitates a sound device with a list of countdown timers. Play logs the request and adds a voice,
 * the setters edit it, and Update runs the time down and erases voices that reach zero. A voice is
 * playing exactly while it is in the list, so ids of ended ones are harmlessly ignored.
 */
#include "platform/audio/NullAudioBackend.h"

#include <algorithm>

#include "platform/audio/AudioClip.h"

namespace sky {

VoiceId NullAudioBackend::Play(const AudioClip& clip, float volume, float pitch, bool loop) {
    // The pause flag is logged as it stood at the start.
    plays_.push_back({clip.name(), volume, pitch, loop, paused_});
    const VoiceId id = next_++;
    voices_.push_back({id, double(clip.length()), volume, pitch, loop});
    return id;
}

NullAudioBackend::Voice* NullAudioBackend::Find(VoiceId id) {
    for (auto& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

void NullAudioBackend::SetVolume(VoiceId voice, float volume) {
    if (Voice* v = Find(voice)) v->volume = volume;
}
void NullAudioBackend::SetPitch(VoiceId voice, float pitch) {
    if (Voice* v = Find(voice)) v->pitch = pitch;
}
void NullAudioBackend::SetLoop(VoiceId voice, bool loop) {
    if (Voice* v = Find(voice)) v->loop = loop;
}
void NullAudioBackend::Stop(VoiceId voice) {
    std::erase_if(voices_, [&](const Voice& v) { return v.id == voice; });
}
bool NullAudioBackend::IsPlaying(VoiceId voice) { return Find(voice) != nullptr; }
void NullAudioBackend::SetPaused(bool paused) { paused_ = paused; }

// A 3 second clip at pitch 1.5 loses 1.5 a second and ends after 2. At pitch 0 or below it never
// runs down, and a looping voice keeps its remaining time.
void NullAudioBackend::Update(double realDelta) {
    if (paused_) return;
    for (auto& v : voices_)
        if (!v.loop) v.remaining -= realDelta * std::max(0.0f, v.pitch);
    std::erase_if(voices_, [](const Voice& v) { return !v.loop && v.remaining <= 0; });
}

bool NullAudioBackend::VoiceState(VoiceId voice, float& volume, float& pitch) const {
    for (auto& v : voices_)
        if (v.id == voice) {
            volume = v.volume;
            pitch = v.pitch;
            return true;
        }
    return false;
}

}  // namespace sky
