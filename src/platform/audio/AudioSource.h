#pragma once
// A sound emitter on an object. Its playing state follows the engine's
// unscaled clock, not the sound device: a clip of length L played at pitch p
// is playing for L / p seconds (forever when it loops), with or without a
// device, so game logic that asks "is it still playing?" behaves the same in
// tests, headless runs and the real game. The audio system mirrors the state
// into whatever backend is installed.
#include <cstdint>
#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace yr {

class AudioSource : public Component {
    YR_COMPONENT(AudioSource)
public:
    // --- Author settings -----------------------------------------------------
    float volume = 1.0f;
    // Starts the clip when the component starts.
    bool playOnStart = false;
    // Starts the clip from the beginning whenever game code assigns one
    // (setClip). The clip a document gives the source is not an assignment:
    // use playOnStart for that.
    bool playWhenClipAssigned = false;
    // Off: heard the same wherever the listener is (music, menu sounds). On:
    // heard from the object's place, full volume up to minDistance, fading
    // to nothing at maxDistance.
    bool positioned = false;
    float minDistance = 1.0f;
    float maxDistance = 50.0f;

    static void reflect(Fields<AudioSource>& f);

    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    // Assigning another clip stops the old one; with playWhenClipAssigned the
    // new one then starts. Assigning the clip it already has changes nothing,
    // except that a stopped source with playWhenClipAssigned starts again.
    void setClip(std::shared_ptr<AudioClip> clip);
    float pitch() const { return pitch_; }
    // Playback speed: 2 plays an octave up in half the time. Below 0 counts as 0.
    void setPitch(float pitch);
    bool loop() const { return loop_; }
    void setLoop(bool loop);

    // Plays the clip from the beginning (a playing clip restarts). Does
    // nothing on a disabled component or an inactive object.
    void play();
    void stop();
    bool isPlaying() const;
    // Seconds into the clip (at pitch 1) at the current time; 0 when stopped.
    double playbackTime() const;
    // Grows with every play(), so a backend can tell a restart of the same clip.
    uint32_t playCount() const { return playback_.count; }

    void onStart() override;
    void onEnable() override;
    void onDisable() override;

private:
    // Runtime state. A copy of the component (a copied template) starts
    // silent, whatever the original was doing.
    struct Playback {
        bool playing = false;
        double anchorTime = 0;    // unscaled clock when the cursor was last fixed
        double anchorCursor = 0;  // clip seconds at that moment
        uint32_t count = 0;
        Playback() = default;
        Playback(const Playback&) {}
        Playback& operator=(const Playback&) { return *this; }
    };

    double now() const;
    // Clip seconds reached at `t`, not yet wrapped for a loop.
    double rawCursor(double t) const;
    // Fixes the cursor at the current time before a setting that changes its
    // course (pitch, looping).
    void rebase();

    std::shared_ptr<AudioClip> clip_;
    float pitch_ = 1.0f;
    bool loop_ = false;
    Playback playback_;
};

}  // namespace yr
