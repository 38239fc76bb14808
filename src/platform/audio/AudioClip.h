#pragma once
// A sound: mono 16-bit PCM at a sample rate. A clip may be made with its
// samples, or with only its length and a function that makes the samples on
// first use, so a large generated sound costs nothing until something needs
// to hear it. The length is known either way, which is all that the playing
// state of a source needs.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/Asset.h"

namespace yr {

class AudioClip : public Asset {
public:
    static constexpr const char* kKind = "clip";
    using Generator = std::function<std::vector<int16_t>()>;

    AudioClip(std::string name, int sampleRate, std::vector<int16_t> samples);
    // The generator must return `frames` samples (a shorter result is padded
    // with silence, a longer one cut). It may run on any thread, once.
    AudioClip(std::string name, int sampleRate, size_t frames, Generator generate);

    const char* assetKind() const override { return kKind; }

    int sampleRate() const { return sampleRate_; }
    size_t frames() const { return frames_; }
    // Seconds at pitch 1.
    double lengthExact() const { return sampleRate_ > 0 ? double(frames_) / double(sampleRate_) : 0.0; }
    float length() const { return float(lengthExact()); }

    // The samples; made here on first use. Safe to call from several threads:
    // a second caller waits for the first.
    const std::vector<int16_t>& samples() const;
    bool hasSamples() const { return ready_.load(std::memory_order_acquire); }

private:
    int sampleRate_;
    size_t frames_;
    mutable Generator generate_;
    mutable std::vector<int16_t> samples_;
    mutable std::once_flag once_;
    mutable std::atomic<bool> ready_{false};
};

}  // namespace yr
