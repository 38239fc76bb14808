/*
 * Keeps lists of the enabled sources and listeners and, at the end of a frame, turns them into
 * plain listener and voice values for the backend. The lists hold bare pointers to components
 * owned elsewhere, so whoever signs in must sign out before it dies. Worker threads started by
 * prepareInBackground touch only clips, their queue and the stop flag, not these lists.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"

namespace yr {

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend)
    : backend_(backend ? std::move(backend) : std::make_unique<SilentBackend>()) {}

AudioSystem::~AudioSystem() {
    // Quitting early waits only for the clips being made right now.
    stopping_ = true;
    // The workers read stopping_ through this object, so they must end before its members go.
    for (auto& w : workers_) w.join();
}

// A new backend needs no hand-over: the next endFrame gives it the playing sources with their
// cursors, so sounds can go on from where they were.
void AudioSystem::setBackend(std::unique_ptr<AudioBackend> backend) {
    backend_ = backend ? std::move(backend) : std::make_unique<SilentBackend>();
}

void AudioSystem::addSource(AudioSource& source) {
    if (std::find(sources_.begin(), sources_.end(), &source) == sources_.end()) sources_.push_back(&source);
}

void AudioSystem::removeSource(AudioSource& source) { std::erase(sources_, &source); }

void AudioSystem::addListener(AudioListener& listener) {
    if (std::find(listeners_.begin(), listeners_.end(), &listener) == listeners_.end())
        listeners_.push_back(&listener);
}

void AudioSystem::removeListener(AudioListener& listener) { std::erase(listeners_, &listener); }

void AudioSystem::endFrame(Engine& engine) {
    // Components that signed in before this first frame are met again here; the add methods refuse
    // duplicates.
    if (!adopted_) {
        adopted_ = true;
        for (AudioSource* s : engine.findObjectsOfType<AudioSource>())
            if (s->isActiveAndEnabled()) addSource(*s);
        for (AudioListener* l : engine.findObjectsOfType<AudioListener>())
            if (l->isActiveAndEnabled()) addListener(*l);
    }
    listenerState_ = ListenerState{};
    if (AudioListener* l = activeListener()) {
        const Transform& t = l->transform();
        listenerState_.audible = true;
        listenerState_.position = t.position();
        listenerState_.forward = t.forward();
        listenerState_.up = t.up();
    }
    voices_.clear();
    // As many voices as there are sources, at most: the list never grows
    // in the middle of a frame.
    if (voices_.capacity() < sources_.size()) voices_.reserve(sources_.size() + sources_.size() / 2);
    for (AudioSource* s : sources_) {
        if (!s->isPlaying()) continue;
        VoiceState v;
        auto id = s->objectId();
        // Generation in the upper half, index in the lower: generation 2 with index 5 gives
        // 0x200000005, so a reused index under a new generation counts as another voice.
        v.id = (uint64_t(id.generation) << 32) | id.index;
        v.clip = s->clip();
        v.playCount = s->playCount();
        v.cursor = s->playbackTime();
        v.pitch = std::max(s->pitch(), 0.0f);
        v.volume = std::max(s->volume, 0.0f);
        v.loop = s->loop();
        v.positioned = s->positioned;
        v.position = s->transform().position();
        v.minDistance = std::max(s->minDistance, 0.0f);
        // Keeps the range from turning inside out: a minimum of 5 with a maximum of 2 is sent as 5
        // and 5.
        v.maxDistance = std::max(s->maxDistance, v.minDistance);
        voices_.push_back(std::move(v));
    }
    backend_->update(listenerState_, voices_);
}

void AudioSystem::sceneLoaded(Engine& engine) {
    // A scene without ears is silent; say so once, where it can be heard.
    if (backend_->audible() && listeners_.empty())
        Log::info("audio: scene '" + engine.scenes().activeScene().name +
                  "' has no enabled audio listener; nothing will be heard");
}

void AudioSystem::prepareInBackground(std::vector<std::shared_ptr<AudioClip>> clips) {
    if (!backend_->audible()) return;
    std::erase_if(clips, [](const auto& c) { return !c || c->hasSamples(); });
    if (clips.empty()) return;
    // Longest first, each worker taking the next clip as it gets free: the
    // long tunes spread over the workers and the short effects fill in.
    std::sort(clips.begin(), clips.end(), [](const auto& a, const auto& b) { return a->frames() > b->frames(); });
    // Shared with the workers because they outlive this call; it also keeps the clips alive until
    // the last worker is done.
    auto queue = std::make_shared<std::vector<std::shared_ptr<AudioClip>>>(std::move(clips));
    auto next = std::make_shared<std::atomic<size_t>>(0);
    // Half the hardware threads, held between 1 and 6: 8 threads give 4 workers, 16 give 6, and an
    // unknown count (0) gives 1.
    unsigned n = std::clamp(std::thread::hardware_concurrency() / 2, 1u, 6u);
    n = std::min<unsigned>(n, unsigned(queue->size()));
    for (unsigned w = 0; w < n; ++w)
        workers_.emplace_back([this, queue, next] {
            for (size_t i = (*next)++; i < queue->size() && !stopping_; i = (*next)++) (*queue)[i]->samples();
        });
}

}  // namespace yr
