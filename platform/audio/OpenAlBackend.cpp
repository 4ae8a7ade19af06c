#include "platform/audio/OpenAlBackend.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/efx.h>

#include <algorithm>

#include "platform/audio/AudioClip.h"
#include "platform/core/Log.h"

namespace sky {

OpenAlBackend::~OpenAlBackend() {
    if (!open_) return;
    for (auto& v : voices_) {
        alSourceStop(v.source);
        idleSources_.push_back(v.source);
    }
    for (ALuint s : idleSources_)
        alDeleteSources(1, &s);
    for (auto& [id, b] : buffers_)
        alDeleteBuffers(1, &b);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context_));
    alcCloseDevice(static_cast<ALCdevice*>(device_));
}

namespace {
// Whether there is anything OpenAL could play through. Without a sound card or sound server, probing the
// system's audio libraries only fills the terminal with their complaints before failing anyway.
bool SoundOutputMayExist() {
    if (std::getenv("ALSOFT_DRIVERS") || std::getenv("PULSE_SERVER")) return true;  // the user chose
    std::error_code ec;
    if (std::filesystem::exists("/dev/snd", ec) && !std::filesystem::is_empty("/dev/snd", ec)) return true;
    if (const char* run = std::getenv("XDG_RUNTIME_DIR")) {
        const std::string dir = run;
        // The sockets of PulseAudio and PipeWire in the user's runtime directory show that a sound
        // server is there.
        if (std::filesystem::exists(dir + "/pulse/native", ec) || std::filesystem::exists(dir + "/pipewire-0", ec))
            return true;
    }
    return false;
}
}  // namespace

bool OpenAlBackend::Open() {
    if (tried_) return open_;
    tried_ = true;
    if (!SoundOutputMayExist()) {
        Log::Info("Audio: no sound device found, the game runs silent");
        return false;
    }
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        Log::Info("Audio: no sound device found, the game runs silent");
        return false;
    }
    // The game plays its sounds dry: no effect sends, each of which costs every one of the context's 256
    // voices its own filters and gains (some 0.8 MB in all). The voices themselves (some 7.5 MB of mixing
    // state) are made with the context whatever it is asked: the mono and stereo source counts
    // (ALC_MONO_SOURCES, ALC_STEREO_SOURCES) and the configuration's "sources" only cap how many sources it
    // hands out, and the game's own cap (kMaxVoices) is lower still.
    const ALCint attributes[] = {ALC_MAX_AUXILIARY_SENDS, 0, 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        Log::Info("Audio: the sound device could not be started, the game runs silent");
        return false;
    }
    device_ = device;
    context_ = context;
    open_ = true;
    Log::Info("Audio: playing on " + deviceName());
    return true;
}

std::string OpenAlBackend::deviceName() const {
    if (!open_) return "no device";
    const ALCchar* name = alcGetString(static_cast<ALCdevice*>(device_), ALC_DEVICE_SPECIFIER);
    return name ? name : "an unnamed device";
}

uint32_t OpenAlBackend::BufferFor(const AudioClip& clip) {
    if (auto it = buffers_.find(clip.id()); it != buffers_.end()) return it->second;
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, clip.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, clip.samples().data(),
                 ALsizei(clip.samples().size() * sizeof(int16_t)), clip.frequency());
    // OpenAL keeps its own copy: a sound from a file lets its samples go (the engine loops, the cars' nine).
    clip.ReleaseSamples();
    buffers_[clip.id()] = buffer;
    return buffer;
}

// Reuses an idle source first and creates one only when none is idle, so idle and busy sources
// together never exceed kMaxVoices. With 32 voices busy it returns 0.
uint32_t OpenAlBackend::FreeSource() {
    if (!idleSources_.empty()) {
        const ALuint s = idleSources_.back();
        idleSources_.pop_back();
        return s;
    }
    if (int(voices_.size()) >= kMaxVoices) return 0;
    ALuint s = 0;
    alGenSources(1, &s);
    // The device may grant fewer sources than kMaxVoices; that also counts as no free source.
    if (alGetError() != AL_NO_ERROR) return 0;
    // Effects are not placed in the world: the sound plays as if at the listener.
    alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
    // With a relative position, the origin is the listener itself.
    alSource3f(s, AL_POSITION, 0, 0, 0);
    return s;
}

VoiceId OpenAlBackend::Play(const AudioClip& clip, float volume, float pitch, bool loop) {
    if (!Open()) return silent_.Play(clip, volume, pitch, loop);
    if (clip.frames() == 0) return 0;
    const ALuint source = FreeSource();
    if (!source) return 0;  // every voice busy: the new sound is dropped, as devices do
    alSourcei(source, AL_BUFFER, ALint(BufferFor(clip)));
    alSourcef(source, AL_GAIN, std::max(0.0f, volume));
    // OpenAL resamples by the pitch factor: 1.5 plays faster and higher. It must be above 0.
    alSourcef(source, AL_PITCH, std::max(0.01f, pitch));
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    // Under the global pause it waits, unplayed, for the resume.
    if (!paused_) alSourcePlay(source);
    const VoiceId id = next_++;
    voices_.push_back({id, source});
    return id;
}

const OpenAlBackend::Voice* OpenAlBackend::Find(VoiceId id) const {
    for (auto& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

void OpenAlBackend::SetVolume(VoiceId voice, float volume) {
    // Without an open device the voices live in silent_, so the call goes there. The other voice
    // methods do the same.
    if (!open_) return silent_.SetVolume(voice, volume);
    if (const Voice* v = Find(voice)) alSourcef(v->source, AL_GAIN, std::max(0.0f, volume));
}

void OpenAlBackend::SetPitch(VoiceId voice, float pitch) {
    if (!open_) return silent_.SetPitch(voice, pitch);
    if (const Voice* v = Find(voice)) alSourcef(v->source, AL_PITCH, std::max(0.01f, pitch));
}

void OpenAlBackend::SetLoop(VoiceId voice, bool loop) {
    if (!open_) return silent_.SetLoop(voice, loop);
    if (const Voice* v = Find(voice)) alSourcei(v->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void OpenAlBackend::Stop(VoiceId voice) {
    if (!open_) return silent_.Stop(voice);
    auto it = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == voice; });
    if (it == voices_.end()) return;
    // The source must stop first, as OpenAL rejects a buffer change on a playing or paused one.
    alSourceStop(it->source);
    alSourcei(it->source, AL_BUFFER, 0);
    idleSources_.push_back(it->source);
    voices_.erase(it);
}

// Asks OpenAL for the live state, so it can turn false before Update has removed the voice.
bool OpenAlBackend::IsPlaying(VoiceId voice) {
    if (!open_) return silent_.IsPlaying(voice);
    const Voice* v = Find(voice);
    if (!v) return false;
    ALint state = AL_STOPPED;
    alGetSourcei(v->source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING || state == AL_PAUSED || state == AL_INITIAL;
}

void OpenAlBackend::SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    // Passed on even before the device is tried, so that silent_ starts with the right state if it
    // has to take over.
    silent_.SetPaused(paused);
    if (!open_) return;
    for (auto& v : voices_) {
        ALint state = AL_STOPPED;
        alGetSourcei(v.source, AL_SOURCE_STATE, &state);
        if (paused && state == AL_PLAYING) alSourcePause(v.source);
        if (!paused && (state == AL_PAUSED || state == AL_INITIAL)) alSourcePlay(v.source);
    }
}

void OpenAlBackend::Update(double realDelta) {
    if (!open_) return silent_.Update(realDelta);
    // Erasing shifts the next voice into slot i, so i advances only when a voice is kept.
    for (size_t i = 0; i < voices_.size();) {
        ALint state = AL_STOPPED;
        alGetSourcei(voices_[i].source, AL_SOURCE_STATE, &state);
        if (state == AL_STOPPED) {
            alSourcei(voices_[i].source, AL_BUFFER, 0);
            idleSources_.push_back(voices_[i].source);
            voices_.erase(voices_.begin() + long(i));
        } else {
            ++i;
        }
    }
}

// Gives false for silent voices too, and then leaves gain and pitch untouched.
bool OpenAlBackend::SourceState(VoiceId voice, float& gain, float& pitch) const {
    const Voice* v = open_ ? Find(voice) : nullptr;
    if (!v) return false;
    alGetSourcef(v->source, AL_GAIN, &gain);
    alGetSourcef(v->source, AL_PITCH, &pitch);
    return true;
}

}  // namespace sky
