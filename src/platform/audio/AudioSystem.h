#pragma once
// The audio part of the frame. Sources and listeners sign in while they are
// enabled on an active object (those enabled before the system was installed
// are taken in at its first frame); at the end of every frame, after game
// logic and destruction, the system hands the listener and the playing
// sources to the backend. Sources keep their playing state without any
// system, so engines that never install one (most tests) still behave.
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/core/Engine.h"

namespace yr {

class AudioSource;
class AudioListener;

class AudioSystem : public EngineSystem {
public:
    explicit AudioSystem(std::unique_ptr<AudioBackend> backend = nullptr);
    ~AudioSystem() override;

    int order() const override { return 100; }
    void endFrame(Engine& engine) override;
    void sceneLoaded(Engine& engine) override;

    AudioBackend& backend() { return *backend_; }
    void setBackend(std::unique_ptr<AudioBackend> backend);

    // Makes the clips' samples on worker threads, when the backend is heard,
    // so the first play of a long generated tune does not stall a frame.
    void prepareInBackground(std::vector<std::shared_ptr<AudioClip>> clips);

    // The listener the game hears through, or null.
    AudioListener* activeListener() const { return listeners_.empty() ? nullptr : listeners_.front(); }
    // What the backend was given at the end of the last frame.
    const std::vector<VoiceState>& voices() const { return voices_; }
    const ListenerState& listener() const { return listenerState_; }

    void addSource(AudioSource& source);
    void removeSource(AudioSource& source);
    void addListener(AudioListener& listener);
    void removeListener(AudioListener& listener);

private:
    std::unique_ptr<AudioBackend> backend_;
    std::vector<AudioSource*> sources_;
    std::vector<AudioListener*> listeners_;
    std::vector<VoiceState> voices_;
    ListenerState listenerState_;
    std::vector<std::thread> workers_;
    std::atomic<bool> stopping_{false};
    bool adopted_ = false;
};

}  // namespace yr
