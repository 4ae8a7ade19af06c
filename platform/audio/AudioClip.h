#pragma once
// A sound: 16-bit PCM samples decoded from a WAV (SDL's loader) or OGG Vorbis (stb_vorbis) file under
// assets/sounds/. Decoded once at load; the audio backend makes its own buffer from it when first played.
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

    int channels() const { return channels_; }                        // 1 mono, 2 stereo
    int frequency() const { return frequency_; }                      // samples per second per channel
    const std::vector<int16_t>& samples() const { return samples_; }  // interleaved
    int64_t frames() const { return channels_ ? int64_t(samples_.size()) / channels_ : 0; }
    float length() const { return frequency_ ? float(frames()) / float(frequency_) : 0; }  // seconds
    const std::string& name() const { return assetPath; }
    uint64_t id() const { return id_; }  // unique for the process' lifetime, for backend caches

private:
    int channels_;
    int frequency_;
    std::vector<int16_t> samples_;
    uint64_t id_;
};

}  // namespace sky
