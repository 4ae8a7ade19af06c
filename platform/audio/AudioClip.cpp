#include "platform/audio/AudioClip.h"

#include <SDL.h>
// libstb holds the decoder itself; the header would otherwise compile a second copy.
#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "platform/core/DataChecks.h"
#include "platform/core/Files.h"
#include "platform/core/Paths.h"

namespace sky {
namespace {

// Atomic, so clips built on different threads still get distinct ids. A cache keyed by id cannot
// mistake a new clip for a dead one whose address it reuses.
std::atomic<uint64_t> g_nextId{1};

// Compares the tail of s in lower case, so the suffix itself must be lower case: "HIT.WAV" ends
// with ".wav".
bool EndsWith(const std::string& s, const char* suffix) {
    const size_t n = std::strlen(suffix);
    // Without this, s.size() - n would wrap around for a short name.
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != suffix[i]) return false;
    return true;
}

// Any WAV that SDL reads (PCM 8/16/32-bit, float, ADPCM), converted to signed 16-bit at its own rate.
std::shared_ptr<AudioClip> DecodeWav(const std::string& bytes, const std::string& name) {
    // A file cut short is an error, not a shorter sound: SDL would quietly drop what is missing.
    SDL_SetHint(SDL_HINT_WAVE_TRUNCATION, "verystrict");
    SDL_SetHint(SDL_HINT_WAVE_RIFF_CHUNK_SIZE, "strict");
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    SDL_AudioSpec wav{};
    Uint8* data = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV_RW(rw, 1, &wav, &data, &length))
        throw std::runtime_error(name + ": not a readable WAV file (" + SDL_GetError() + ")");
    if (length == 0 || !data || wav.freq <= 0) {
        SDL_FreeWAV(data);
        throw std::runtime_error(name + ": a WAV file with no samples");
    }
    SDL_AudioCVT cvt;
    const int built = SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_S16SYS, wav.channels, wav.freq);
    if (built < 0) {
        SDL_FreeWAV(data);
        throw std::runtime_error(name + ": unsupported WAV format (" + SDL_GetError() + ")");
    }
    std::vector<uint8_t> pcm(size_t(length) * size_t(cvt.len_mult > 0 ? cvt.len_mult : 1));
    std::memcpy(pcm.data(), data, length);
    SDL_FreeWAV(data);
    size_t outBytes = length;
    if (built == 1) {
        cvt.buf = pcm.data();
        cvt.len = int(length);
        if (SDL_ConvertAudio(&cvt) != 0) throw std::runtime_error(name + ": WAV conversion failed");
        outBytes = size_t(cvt.len_cvt);
    }
    if (wav.channels < 1 || wav.channels > 2) throw std::runtime_error(name + ": only mono and stereo sounds");
    std::vector<int16_t> samples(outBytes / 2);
    std::memcpy(samples.data(), pcm.data(), samples.size() * 2);
    return std::make_shared<AudioClip>(wav.channels, wav.freq, std::move(samples));
}

std::shared_ptr<AudioClip> DecodeOgg(const std::string& bytes, const std::string& name) {
    int channels = 0, rate = 0;
    short* out = nullptr;
    const int frames = stb_vorbis_decode_memory(reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()),
                                                &channels, &rate, &out);
    if (frames < 0 || !out) throw std::runtime_error(name + ": not a readable OGG Vorbis file");
    if (frames == 0 || rate <= 0) {
        std::free(out);
        throw std::runtime_error(name + ": an OGG Vorbis file with no samples");
    }
    std::vector<int16_t> samples(out, out + size_t(frames) * size_t(channels));
    std::free(out);
    if (channels < 1 || channels > 2) throw std::runtime_error(name + ": only mono and stereo sounds");
    return std::make_shared<AudioClip>(channels, rate, std::move(samples));
}

}  // namespace

AudioClip::AudioClip(int channels, int frequency, std::vector<int16_t> samples)
    : channels_(channels),
      frequency_(frequency),
      samples_(std::move(samples)),
      frames_(channels > 0 ? int64_t(samples_.size()) / channels : 0),
      id_(g_nextId++) {}

std::shared_ptr<AudioClip> AudioClip::LoadAsset(const std::string& relativePath) {
    auto bytes = Files::Read(Paths::Asset(relativePath));
    if (!bytes) throw std::runtime_error("no such sound file: " + relativePath);
    std::shared_ptr<AudioClip> clip = Decode(*bytes, relativePath);
    clip->source_ = relativePath;
    return clip;
}

const std::vector<int16_t>& AudioClip::samples() const {
    if (released_) {
        const std::shared_ptr<AudioClip> again = LoadAsset(source_);
        if (again->channels_ != channels_ || again->frequency_ != frequency_ || again->frames_ != frames_)
            throw std::runtime_error(source_ + ": the sound changed since it was loaded");
        samples_ = std::move(again->samples_);
        released_ = false;
    }
    return samples_;
}

void AudioClip::ReleaseSamples() const {
    if (source_.empty() || released_) return;
    released_ = true;
    std::vector<int16_t>().swap(samples_);
}

std::shared_ptr<AudioClip> AudioClip::Decode(const std::string& bytes, const std::string& name) {
    if (EndsWith(name, ".wav")) return DecodeWav(bytes, name);
    if (EndsWith(name, ".ogg")) return DecodeOgg(bytes, name);
    throw std::runtime_error(name + ": sounds are .wav or .ogg files");
}

namespace {
// --validate decodes every sound shipped under assets/.
[[maybe_unused]] const bool checked = DataChecks::AddFileCheck(
    {[](const std::string& p) { return DataChecks::EndsWith(p, ".wav") || DataChecks::EndsWith(p, ".ogg"); },
     [](const std::string& p) { AudioClip::LoadAsset(p); }});
[[maybe_unused]] const bool preloaded = Assets::AddPreloader([](const std::string& p, std::vector<const Json*>&) {
    if (!DataChecks::EndsWith(p, ".wav") && !DataChecks::EndsWith(p, ".ogg")) return false;
    Assets::Load<AudioClip>(p);
    return true;
});
}  // namespace

}  // namespace sky
