#pragma once
// Sound through OpenAL Soft: either the default output device, or a loopback
// device that mixes only when asked (tests listen to the game through it,
// with no sound card and no timing involved).
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace yr {

class OpenAlBackend final : public AudioBackend {
public:
    // The system's default output. Null with `error` set when none opens.
    static std::unique_ptr<OpenAlBackend> openDevice(std::string* error = nullptr);
    // A device that renders stereo float frames on request, at `sampleRate`.
    static std::unique_ptr<OpenAlBackend> openLoopback(int sampleRate, std::string* error = nullptr);

    ~OpenAlBackend() override;
    OpenAlBackend(const OpenAlBackend&) = delete;
    OpenAlBackend& operator=(const OpenAlBackend&) = delete;

    const char* name() const override { return "openal"; }
    bool audible() const override { return true; }
    void update(const ListenerState& listener, const std::vector<VoiceState>& voices) override;

    const std::string& deviceName() const;
    int sampleRate() const;
    bool isLoopback() const;
    // Loopback only: mixes the next `frames` frames, left and right
    // interleaved. An output device gives silence here.
    std::vector<float> render(int frames);

private:
    struct Impl;
    explicit OpenAlBackend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace yr
