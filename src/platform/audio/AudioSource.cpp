/*
 * Works out the playing state from the clock when asked, with no update per frame. An anchor pairs
 * a clock time with a clip position, and the cursor is that position plus the time since, scaled
 * by pitch. play() sets a new anchor at zero, while changes of pitch or looping first move the
 * anchor to the present.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"

namespace yr {

void AudioSource::reflect(Fields<AudioSource>& f) {
    f.add("clip", &AudioSource::clip_)
        .add("volume", &AudioSource::volume)
        .add("pitch", &AudioSource::pitch_)
        .add("loop", &AudioSource::loop_)
        .add("playOnStart", &AudioSource::playOnStart)
        .add("playWhenClipAssigned", &AudioSource::playWhenClipAssigned)
        .add("positioned", &AudioSource::positioned)
        .add("minDistance", &AudioSource::minDistance)
        .add("maxDistance", &AudioSource::maxDistance);
}

double AudioSource::now() const { return engine().time().unscaledTimeExact(); }

double AudioSource::rawCursor(double t) const {
    // Anchored at clip second 1 at time 2 with pitch 2, the cursor at time 5 is 1 + 3 * 2 = 7.
    return playback_.anchorCursor + (t - playback_.anchorTime) * double(std::max(pitch_, 0.0f));
}

bool AudioSource::isPlaying() const {
    if (!playback_.playing || !clip_) return false;
    double length = clip_->lengthExact();
    if (length <= 0) return false;
    // The playing flag can stay true after a clip runs out; the cursor is what tells that it has
    // ended.
    return loop_ || rawCursor(now()) < length;
}

double AudioSource::playbackTime() const {
    if (!isPlaying()) return 0;
    double c = rawCursor(now());
    return loop_ ? std::fmod(c, clip_->lengthExact()) : c;
}

// Must run before the new value is stored, since it reads the old pitch and loop. Without it,
// going from pitch 1 to 2 after 4 seconds would jump the cursor from 4 to 8.
void AudioSource::rebase() {
    if (!playback_.playing) return;
    if (!isPlaying()) {
        playback_.playing = false;  // it ran out before the change
        return;
    }
    playback_.anchorCursor = playbackTime();
    playback_.anchorTime = now();
}

void AudioSource::play() {
    if (!isActiveAndEnabled()) return;
    playback_.playing = clip_ != nullptr;
    playback_.anchorTime = now();
    playback_.anchorCursor = 0;
    ++playback_.count;
}

void AudioSource::stop() { playback_.playing = false; }

void AudioSource::setClip(std::shared_ptr<AudioClip> clip) {
    if (clip == clip_) {
        if (playWhenClipAssigned && clip_ && !isPlaying()) play();
        return;
    }
    stop();
    clip_ = std::move(clip);
    if (playWhenClipAssigned && clip_) play();
}

void AudioSource::setPitch(float pitch) {
    // An infinite or NaN pitch would spoil every cursor computed from it, so the old pitch stays.
    if (!std::isfinite(pitch)) return;
    rebase();
    pitch_ = pitch;
}

void AudioSource::setLoop(bool loop) {
    if (loop == loop_) return;
    // Wraps the cursor while the source still loops: 23 seconds into a 10 second clip becomes 3,
    // so the clip plays out its last 7 seconds instead of ending at once.
    rebase();
    loop_ = loop;
}

void AudioSource::onStart() {
    if (playOnStart && clip_) play();
}

void AudioSource::onEnable() {
    if (auto* system = engine().system<AudioSystem>()) system->addSource(*this);
}

void AudioSource::onDisable() {
    // Enabling the source again signs it in but does not resume the clip.
    stop();
    if (auto* system = engine().system<AudioSystem>()) system->removeSource(*this);
}

}  // namespace yr
