#pragma once
// A sound: 16-bit PCM samples decoded from a WAV (SDL's loader) or OGG Vorbis (stb_vorbis) file under
// assets/sounds/. Decoded once at load; the audio backend makes its own buffer from it when first played, and
// a sound from a file may then let its samples go: samples() decodes the file again for whoever asks.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Asset.h"

namespace sky {

class AudioClip final : public Asset {
public:
    AudioClip(int channels, int frequency, std::vector<int16_t> samples);

    // Throws std::runtime_error on a missing or undecodable file.
    static std::shared_ptr<AudioClip> LoadAsset(const std::string& relativePath);
    // Decodes file bytes; the name's extension (.wav or .ogg) picks the decoder.
    static std::shared_ptr<AudioClip> Decode(const std::string& bytes, const std::string& name);

    int channels() const { return channels_; }    // 1 mono, 2 stereo
    int frequency() const { return frequency_; }  // samples per second per channel
    // Interleaved; decodes the file again if they were let go (throws std::runtime_error if it no longer reads).
    const std::vector<int16_t>& samples() const;
    int64_t frames() const { return frames_; }
    float length() const { return frequency_ ? float(frames()) / float(frequency_) : 0; }  // seconds
    const std::string& name() const { return assetPath; }
    uint64_t id() const { return id_; }  // unique for the process' lifetime, for backend caches

    // Lets the samples of a sound loaded from a file go (its length stays), once a backend holds its own copy.
    void ReleaseSamples() const;
    bool samplesResident() const { return !released_; }

private:
    int channels_;
    int frequency_;
    mutable std::vector<int16_t> samples_;
    int64_t frames_;
    mutable bool released_ = false;  // samples_ let go; source_ has them
    std::string source_;             // the file under assets/ it was decoded from; empty: none
    uint64_t id_;
};

}  // namespace sky
