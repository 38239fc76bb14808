/*
 * Fills the samples at construction or from the generator at the first samples() call. A once flag
 * guards the filling, and an atomic flag tells other threads when it is done.
 */
#include "platform/audio/AudioClip.h"

namespace yr {

AudioClip::AudioClip(std::string clipName, int sampleRate, std::vector<int16_t> samples)
    : sampleRate_(sampleRate), frames_(samples.size()), samples_(std::move(samples)) {
    name = std::move(clipName);
    // Uses up the once flag, so samples() skips its filling step and returns the samples given
    // here.
    std::call_once(once_, [] {});
    ready_.store(true, std::memory_order_release);
}

AudioClip::AudioClip(std::string clipName, int sampleRate, size_t frames, Generator generate)
    : sampleRate_(sampleRate), frames_(frames), generate_(std::move(generate)) {
    name = std::move(clipName);
}

const std::vector<int16_t>& AudioClip::samples() const {
    std::call_once(once_, [this] {
        if (generate_) samples_ = generate_();
        samples_.resize(frames_, 0);
        generate_ = nullptr;  // let go of whatever the recipe captured
        // Set after the last change to the vector and paired with the acquire in hasSamples(), so
        // a thread that sees true also sees the finished samples.
        ready_.store(true, std::memory_order_release);
    });
    return samples_;
}

}  // namespace yr
