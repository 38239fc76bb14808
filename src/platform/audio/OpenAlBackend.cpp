/*
 * Plays the voices it is handed by comparing each frame's list with the OpenAL sources already
 * running. A new or restarted voice gets a source and its clip's buffer and is started; a running
 * one is sent only what changed; one missing from the list is stopped and its source kept for
 * reuse. Voices of the same clip share one buffer, which is given back once neither a voice nor
 * anyone outside needs the clip. Device and loopback output differ in how they are opened and in
 * who asks for the mixing, not in how voices are handled.
 */
#include "platform/audio/OpenAlBackend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/Log.h"

namespace yr {

namespace {

// The game's world is left-handed (z forward), OpenAL's right-handed (-z
// forward): mirroring z maps one onto the other.
void toAl(Vector3 v, ALfloat out[3]) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = -v.z;
}

// Without a sound card, opening the default device makes the sound
// libraries print a screenful of their own errors; the game says in one
// line that it runs without sound instead. OpenAL Soft is quieted unless the
// player set its log level, and the ALSA library, which OpenAL loads at run
// time, gets an error handler that drops its lines. The library is left
// loaded, so the handler holds when OpenAL loads it too.
extern "C" void dropAlsaError(const char*, int, const char*, int, const char*, ...) {}

void quietTheSoundLibraries() {
    // Has to happen before the device is opened, which is when the messages would appear.
    setenv("ALSOFT_LOGLEVEL", "0", /*overwrite=*/0);
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return;  // no ALSA, nothing of it to quiet
    if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&dropAlsaError);
}

}  // namespace

// Owns the device, the context and everything made in them. The open functions rely on this:
// returning early drops a half-built Impl, and its destructor frees whatever exists so far.
struct OpenAlBackend::Impl {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool loopback = false;
    int sampleRate = 0;
    std::string deviceName;
    // Set for a loopback device only; render() checks the loopback flag before calling it.
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;

    // Holding the clip keeps its address from being reused by another clip, which the map's
    // pointer key depends on. An id of 0 marks a clip that gave no usable buffer.
    struct Buffer {
        std::shared_ptr<AudioClip> clip;
        ALuint id = 0;
    };
    std::unordered_map<const AudioClip*, Buffer> buffers;

    struct Voice {
        ALuint source = 0;
        uint32_t playCount = 0;
        const AudioClip* clip = nullptr;
        // The frame number of the last update that listed this voice; an older number means it has
        // gone silent.
        uint64_t seen = 0;
        // What the AL source was last given, so unchanged values cost no call.
        float pitch = -1, gain = -1, minDistance = -1, maxDistance = -1;
        // Like the -1 values above, no real setting matches this. It matters for distances: a
        // voice that starts unpositioned leaves them at -1, so they are sent when it becomes
        // positioned.
        int loop = -1, positioned = -1;
    };
    std::unordered_map<uint64_t, Voice> voices;
    std::vector<ALuint> spareSources;
    uint64_t frame = 0;
    bool warnedOutOfSources = false;
    bool warnedUpload = false;

    ~Impl() {
        if (context) {
            // The delete calls act on the current context. Sources go before buffers, because
            // OpenAL refuses to delete a buffer still attached to a source; the context goes
            // before its device.
            alcMakeContextCurrent(context);
            for (auto& [id, v] : voices) {
                alSourceStop(v.source);
                alDeleteSources(1, &v.source);
            }
            if (!spareSources.empty()) alDeleteSources(ALsizei(spareSources.size()), spareSources.data());
            for (auto& [clip, b] : buffers) alDeleteBuffers(1, &b.id);
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device) alcCloseDevice(device);
    }

    // The current context is shared by the whole process, so another backend may have put its own
    // in place since the last call.
    void makeCurrent() {
        if (alcGetCurrentContext() != context) alcMakeContextCurrent(context);
    }

    bool setUpContext(const ALCint* attributes, std::string* error) {
        context = alcCreateContext(device, attributes);
        if (!context || !alcMakeContextCurrent(context)) {
            if (error) *error = "could not create an OpenAL context";
            return false;
        }
        // Gain falls in a straight line between the two distances: with 1 and 50, a listener 25.5
        // away hears half the volume.
        alDistanceModel(AL_LINEAR_DISTANCE_CLAMPED);
        alDopplerFactor(0.0f);  // no velocities are given, and pitch is the game's
        ALCint freq = 0;
        alcGetIntegerv(device, ALC_FREQUENCY, 1, &freq);
        // The device may run at another rate than the one asked for; the real one is reported.
        if (freq > 0) sampleRate = freq;
        const ALCchar* n = alcGetString(device, ALC_DEVICE_SPECIFIER);
        deviceName = n ? n : "";
        return true;
    }

    ALuint bufferFor(const std::shared_ptr<AudioClip>& clip) {
        auto it = buffers.find(clip.get());
        if (it != buffers.end()) return it->second.id;
        // Makes the samples here, on the calling thread, if no worker has made them yet.
        const std::vector<int16_t>& pcm = clip->samples();
        // Clears an error left by earlier calls, so the checks below speak only of this buffer.
        alGetError();
        ALuint id = 0;
        alGenBuffers(1, &id);
        if (alGetError() == AL_NO_ERROR && !pcm.empty())
            alBufferData(id, AL_FORMAT_MONO16, pcm.data(), ALsizei(pcm.size() * sizeof(int16_t)),
                         clip->sampleRate());
        if (alGetError() != AL_NO_ERROR || pcm.empty()) {
            if (id) alDeleteBuffers(1, &id);
            if (!warnedUpload) Log::warning("audio: could not load clip '" + clip->name + "' into OpenAL");
            warnedUpload = true;
            id = 0;
        }
        // Failures are stored too, so a bad clip is not uploaded again at each play.
        buffers[clip.get()] = Buffer{clip, id};
        return id;
    }

    // Spare sources come first, since OpenAL has a limited number. On failure the caller makes no
    // slot, so the voice is tried again next frame while it still plays.
    bool takeSource(ALuint& out) {
        if (!spareSources.empty()) {
            out = spareSources.back();
            spareSources.pop_back();
            return true;
        }
        alGetError();
        alGenSources(1, &out);
        if (alGetError() == AL_NO_ERROR) return true;
        if (!warnedOutOfSources) Log::warning("audio: out of OpenAL sources; some sounds are dropped");
        warnedOutOfSources = true;
        return false;
    }

    void apply(Voice& slot, const VoiceState& v, bool force) {
        ALuint s = slot.source;
        // OpenAL accepts only pitches above 0, so a pitch of 0 becomes a crawl at one
        // ten-thousandth of normal speed.
        float pitch = std::max(v.pitch, 1e-4f);
        if (force || pitch != slot.pitch) alSourcef(s, AL_PITCH, slot.pitch = pitch);
        if (force || v.volume != slot.gain) alSourcef(s, AL_GAIN, slot.gain = v.volume);
        if (force || int(v.loop) != slot.loop) alSourcei(s, AL_LOOPING, (slot.loop = v.loop) ? AL_TRUE : AL_FALSE);
        // An unpositioned voice sits at the listener's own place with no falloff, so moving the
        // listener does not change it.
        if (force || int(v.positioned) != slot.positioned) {
            slot.positioned = v.positioned;
            alSourcei(s, AL_SOURCE_RELATIVE, v.positioned ? AL_FALSE : AL_TRUE);
            alSourcef(s, AL_ROLLOFF_FACTOR, v.positioned ? 1.0f : 0.0f);
            if (!v.positioned) alSource3f(s, AL_POSITION, 0, 0, 0);
        }
        if (v.positioned) {
            ALfloat p[3];
            toAl(v.position, p);
            alSourcefv(s, AL_POSITION, p);
            // The linear falloff divides by the difference of the two distances, so they must not
            // be equal: 5 and 5 become 5 and 5.001.
            float maxD = std::max(v.maxDistance, v.minDistance + 1e-3f);
            if (force || v.minDistance != slot.minDistance) alSourcef(s, AL_REFERENCE_DISTANCE, slot.minDistance = v.minDistance);
            if (force || maxD != slot.maxDistance) alSourcef(s, AL_MAX_DISTANCE, slot.maxDistance = maxD);
        }
    }

    void update(const ListenerState& listener, const std::vector<VoiceState>& states) {
        makeCurrent();
        ++frame;

        // Without a listener only the gain drops to 0; the sources run on and are in the right
        // place when hearing returns.
        alListenerf(AL_GAIN, listener.audible ? 1.0f : 0.0f);
        ALfloat pos[3], orient[6];
        toAl(listener.position, pos);
        toAl(listener.forward, orient);
        toAl(listener.up, orient + 3);
        alListenerfv(AL_POSITION, pos);
        alListenerfv(AL_ORIENTATION, orient);

        for (const VoiceState& v : states) {
            if (!v.clip) continue;
            auto it = voices.find(v.id);
            bool fresh = it == voices.end();
            if (fresh) {
                Voice slot;
                if (!takeSource(slot.source)) continue;
                it = voices.emplace(v.id, slot).first;
            }
            Voice& slot = it->second;
            slot.seen = frame;
            // The play count catches a restart of the same clip, which the pointer alone would
            // miss.
            if (fresh || slot.playCount != v.playCount || slot.clip != v.clip.get()) {
                alSourceStop(slot.source);
                alSourcei(slot.source, AL_BUFFER, ALint(bufferFor(v.clip)));
                // Everything is sent again, because a spare source still carries the settings of
                // its former voice.
                apply(slot, v, true);
                // Lets a voice first met midway, such as after a change of backend, join at its
                // cursor. Later frames do not correct the position; OpenAL keeps its own time.
                if (v.cursor > 1e-3) alSourcef(slot.source, AL_SEC_OFFSET, float(v.cursor));
                alSourcePlay(slot.source);
                slot.playCount = v.playCount;
                slot.clip = v.clip.get();
            } else {
                apply(slot, v, false);
            }
        }

        for (auto it = voices.begin(); it != voices.end();) {
            if (it->second.seen == frame) {
                ++it;
                continue;
            }
            alSourceStop(it->second.source);
            // Detaches the buffer, which could not be deleted below while a source still holds it.
            alSourcei(it->second.source, AL_BUFFER, 0);
            spareSources.push_back(it->second.source);
            it = voices.erase(it);
        }

        // Clips nobody else holds any more, and no voice uses, give back their buffer.
        std::unordered_set<const AudioClip*> inUse;
        for (auto& [id, v] : voices) inUse.insert(v.clip);
        for (auto it = buffers.begin(); it != buffers.end();) {
            // A count of 1 means this map is the clip's last owner.
            if (it->second.clip.use_count() == 1 && !inUse.count(it->first)) {
                if (it->second.id) alDeleteBuffers(1, &it->second.id);
                it = buffers.erase(it);
            } else {
                ++it;
            }
        }
    }
};

OpenAlBackend::OpenAlBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
OpenAlBackend::~OpenAlBackend() = default;

std::unique_ptr<OpenAlBackend> OpenAlBackend::openDevice(std::string* error) {
    quietTheSoundLibraries();
    auto impl = std::make_unique<Impl>();
    impl->device = alcOpenDevice(nullptr);
    if (!impl->device) {
        if (error) *error = "no sound output device";
        return nullptr;
    }
    if (!impl->setUpContext(nullptr, error)) return nullptr;
    // The constructor is private, out of reach of make_unique.
    return std::unique_ptr<OpenAlBackend>(new OpenAlBackend(std::move(impl)));
}

std::unique_ptr<OpenAlBackend> OpenAlBackend::openLoopback(int sampleRate, std::string* error) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        if (error) *error = "OpenAL has no loopback device (ALC_SOFT_loopback)";
        return nullptr;
    }
    // These functions belong to an extension, so they are looked up at run time instead of linked.
    auto openFn = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto supportedFn =
        reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    auto renderFn = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!openFn || !supportedFn || !renderFn) {
        if (error) *error = "OpenAL's loopback functions are missing";
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->loopback = true;
    impl->renderSamples = renderFn;
    impl->sampleRate = sampleRate;
    impl->device = openFn(nullptr);
    if (!impl->device || !supportedFn(impl->device, sampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        if (error) *error = "OpenAL cannot render " + std::to_string(sampleRate) + " Hz stereo float";
        return nullptr;
    }
    // No head-related filtering: plain panning, the same on every machine.
    const ALCint attributes[] = {ALC_FREQUENCY,       sampleRate,    ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT, ALC_HRTF_SOFT,            ALC_FALSE,
                                 0};
    // render() counts on this format: two floats to a frame.
    if (!impl->setUpContext(attributes, error)) return nullptr;
    return std::unique_ptr<OpenAlBackend>(new OpenAlBackend(std::move(impl)));
}

void OpenAlBackend::update(const ListenerState& listener, const std::vector<VoiceState>& voices) {
    impl_->update(listener, voices);
}

const std::string& OpenAlBackend::deviceName() const { return impl_->deviceName; }
int OpenAlBackend::sampleRate() const { return impl_->sampleRate; }
bool OpenAlBackend::isLoopback() const { return impl_->loopback; }

std::vector<float> OpenAlBackend::render(int frames) {
    // 480 frames give 960 floats. They start as silence, which is what an output device returns.
    std::vector<float> out(size_t(std::max(frames, 0)) * 2, 0.0f);
    if (!impl_->loopback || frames <= 0) return out;
    impl_->makeCurrent();
    impl_->renderSamples(impl_->device, out.data(), frames);
    return out;
}

}  // namespace yr
