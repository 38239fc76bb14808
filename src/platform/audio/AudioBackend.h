#pragma once
// What the audio system hands a backend once a frame: where the listener is
// and which sources are playing. A backend turns that into sound; the silent
// one drops it (headless runs, tests, machines without a sound device).
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/math/Vector.h"

namespace yr {

struct ListenerState {
    bool audible = false;  // an enabled listener exists
    Vector3 position;
    Vector3 forward = Vector3::forward();
    Vector3 up = Vector3::up();
};

// One playing source. World positions are in the game's left-handed frame.
struct VoiceState {
    uint64_t id = 0;  // stable for the source's life
    std::shared_ptr<AudioClip> clip;
    uint32_t playCount = 0;  // changes when the source is restarted
    double cursor = 0;       // seconds into the clip
    float pitch = 1.0f;
    float volume = 1.0f;
    bool loop = false;
    bool positioned = false;
    Vector3 position;
    float minDistance = 1.0f;
    float maxDistance = 50.0f;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;
    // Whether anything is heard: only then are clip samples worth making.
    virtual bool audible() const = 0;
    // Voices missing from `voices` must fall silent.
    virtual void update(const ListenerState& listener, const std::vector<VoiceState>& voices) = 0;
};

class SilentBackend final : public AudioBackend {
public:
    const char* name() const override { return "silent"; }
    bool audible() const override { return false; }
    void update(const ListenerState&, const std::vector<VoiceState>&) override {}
};

}  // namespace yr
